/*
 * Switches components on and off and runs their timed steps as coroutines. A step started here is
 * owned by its component's task list and resumed at once, and its handle is then used to stop or
 * query it. The running and cancelled flags let a step stop itself without its frame being
 * destroyed while it executes.
 */
#include "engine/component.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace gf {

Component::~Component() { life_->alive = false; }

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  // On an inactive object only this flag changes; OnEnable then waits for the object's activation
  // pass.
  enabled_ = on;
  if (on) World::Get().NoteActivation();
  if (destroyed_ || !go_ || !go_->activeInHierarchy()) return;
  if (on && !enableCalled_) {
    if (!awoken_) { awoken_ = true; Awake(); }
    // Set before the callback, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    enableCalled_ = true;
    OnEnable();
  } else if (!on && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

RoutineTask* Component::StartCoroutine(Routine r) {
  if (!r.Valid()) return nullptr;
  if (destroyed_ || !go_ || !go_->activeInHierarchy() || go_->destroyed()) {
    Log::Warning("timed step not started: '" + (go_ ? go_->name : std::string("?")) + "' is inactive");
    return nullptr;
  }
  auto task = std::make_unique<RoutineTask>();
  RoutineTask* t = task.get();
  t->owner = this;
  t->root = r.Release();
  t->root.promise().task = t;
  t->current = t->root;
  if (!taskListed_) World::Get().ListTasks(this);
  // Listed before the first resume, so the step can already be stopped from inside its own body.
  tasks_.push_back(std::move(task));
  t->running = true;
  t->current.resume();
  t->running = false;
  // StopCoroutine only marks a running step; its frame is destroyed here, once control has
  // returned.
  if (t->cancelled && t->root) { t->root.destroy(); t->root = {}; }
  return (t->done || t->cancelled) ? nullptr : t;
}

bool Component::IsRunning(const RoutineTask* task) const {
  if (!task) return false;
  for (auto& t : tasks_)
    if (t.get() == task) return !t->done && !t->cancelled;
  return false;
}

int Component::runningCoroutines() const {
  return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(),
                                        [](auto& t) { return !t->done && !t->cancelled; }));
}

void Component::StopCoroutine(RoutineTask* task) {
  // Index loops: destroying a frame runs destructors that may start new steps.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    RoutineTask* t = tasks_[i].get();
    if (t != task || t->cancelled || t->done) continue;
    t->cancelled = true;
    // The stored handle is cleared first, so destructors that run during destroy find no frame to
    // destroy twice.
    if (!t->running && t->root) { auto h = t->root; t->root = {}; h.destroy(); }
    return;
  }
}

void Component::StopAllCoroutines() {
  for (size_t i = 0; i < tasks_.size(); ++i) StopCoroutine(tasks_[i].get());
}

}  // namespace gf
