// Singleton templates: persistent (first instance wins, survives loads) and plain lazy ones.
#pragma once
#include "engine/component.hpp"
#include "engine/game_object.hpp"

namespace gf {

// The first instance that awakes becomes Instance and is kept across scene loads; later copies
// destroy their object. OnSingletonAwake runs right after Instance is taken.
template <class T>
class PersistentSingleton : public Component {
 public:
  static inline T* Instance = nullptr;

  void Awake() final {
    if (Instance && Instance != this) {
      duplicate_ = true;
      GameObject::Destroy(gameObject());
      return;
    }
    Instance = static_cast<T*>(this);
    gameObject()->DontDestroyOnLoad();
    OnSingletonAwake();
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  bool isDuplicate() const { return duplicate_; }

 protected:
  virtual void OnSingletonAwake() {}

 private:
  bool duplicate_ = false;
};

// Created on first use; lives until the process ends.
template <class T>
class CSingleton {
 public:
  static T& Instance() {
    static T instance;
    return instance;
  }

 protected:
  CSingleton() = default;
};

}  // namespace gf
