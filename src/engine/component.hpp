// Component: behaviour attached to a GameObject, with the engine-driven lifecycle.
#pragma once
#include <memory>
#include <vector>

#include "engine/routine.hpp"

namespace gf {

class GameObject;
class Renderable;

// Shared by an object or component and every weak reference to it, so references can tell it is gone.
struct LifeToken {
  bool alive = true;
};

class Component {
 public:
  virtual ~Component();

  GameObject* gameObject() const { return go_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in its hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }  // Start has run

  // Lifecycle, called by the engine. Awake once when the object is first active; OnEnable /
  // OnDisable around every activation; Start once before the first Update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base one does nothing and says so, so the frame loop stops calling it.
  virtual void Update() { noUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Starts a timed step owned by this component. It runs at once up to its first wait.
  // Returns a handle for StopCoroutine, or nullptr when the step ended before waiting.
  RoutineTask* StartCoroutine(Routine r);
  void StopCoroutine(RoutineTask* task);
  void StopAllCoroutines();
  bool IsRunning(const RoutineTask* task) const;
  int runningCoroutines() const;

  std::shared_ptr<LifeToken> life() const { return life_; }
  bool alive() const { return life_->alive; }
  int64_t order() const { return order_; }  // creation order
  // What draws answers for itself: the frame's drawing pass asks every component every frame.
  virtual Renderable* AsRenderable() { return nullptr; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
  bool noUpdate_ = false;      // Update is the base one
  bool taskListed_ = false;    // on the world's list of components with timed steps
  bool updateListed_ = false;  // on the world's list of components to update
  int64_t order_ = 0;           // creation order: the stable Update order
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

}  // namespace gf
