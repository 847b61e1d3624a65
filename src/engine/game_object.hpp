// GameObject: a named scene object with a transform, a tag, children and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace gf {

class GameObject {
 public:
  // Creates an object in the current scene; with a parent it becomes its last child.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject();

  std::string name;
  std::string tag;

  // Transform, local to the parent.
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localRotationZ = 0;  // degrees, counter-clockwise

  Vec3 position() const;  // world position through the parent chain
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;
  float rotationZ() const;
  // World position, scale and turn in one walk up the parent chain (each of the three alone
  // walks it again for every ancestor); the same values, bit for bit.
  struct Pose {
    Vec3 position;
    Vec3 scale;
    float rotationZ = 0;
  };
  Pose worldPose() const;
  // World point of a local point of this object.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  GameObject* parent() const { return parent_; }
  // Reparents (as the last child); keepWorld keeps the world position.
  void SetParent(GameObject* p, bool keepWorld = false);
  const std::vector<GameObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int i) const;
  // Child by path of names ("No_Main/Info"); direct children first.
  GameObject* FindChild(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);

  bool activeSelf() const { return active_; }
  // Kept up to date by SetActive, SetParent and destruction over the whole subtree, before any
  // activation callback runs, so callbacks see the new state everywhere.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  bool destroyed() const { return destroyRequested_ || !life_->alive; }
  std::shared_ptr<LifeToken> life() const { return life_; }
  void DontDestroyOnLoad();
  bool keptAcrossLoads() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (T* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (includeInactive || ch->active_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroys the object and its children at the end of this frame, or after delay game seconds.
  static void Destroy(GameObject* obj, float delay = 0);
  static void Destroy(Component* c);
  // Whole-scene look-ups; objects marked for destruction are skipped.
  static GameObject* Find(std::string_view name, bool includeInactive = false);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class World;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool nowActive);
  // Recomputes the cached flag here and below; a subtree whose root keeps its value is unchanged.
  void RefreshActiveInHierarchy();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto* ch : children_)
      if (includeInactive || ch->active_) ch->CollectInChildren<T>(out, includeInactive);
  }

  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool activeInHierarchy_ = true;  // active_ here and on every ancestor
  bool kept_ = false;
  bool destroyRequested_ = false;
  int64_t order_ = 0;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// A reference to a component or object that knows when its target was destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* p) { Set(p); }
  Weak& operator=(T* p) { Set(p); return *this; }
  T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Weak& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  void Set(T* p) {
    ptr_ = p;
    if (!p) { life_.reset(); return; }
    life_ = p->life();
  }
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace gf
