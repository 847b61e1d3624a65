#include "engine/world.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/object_pool.hpp"
#include "engine/time.hpp"
#include "platform/settings/player_prefs.hpp"

namespace gf {

World& World::Get() {
  static World w;
  return w;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }
void World::ExtendScene(const std::string& name, SceneBuilder builder) {
  extensions_[name].push_back(std::move(builder));
}

bool World::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

void World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("no scene named '" + name + "'");
    return;
  }
  pendingScene_ = name;
  loadPending_ = true;
}

void World::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("no scene named '" + name + "'");
    return;
  }
  DoLoad(name);
  CompactObjects();
}

World::OrderPlace World::KeepPlace(int64_t count) {
  OrderPlace place{nextOrder_, nextOrder_ + count};
  nextOrder_ += count;
  return place;
}

void World::BuildInPlace(OrderPlace& place, const std::function<void()>& build) {
  OrderPlace* outer = place_;
  place_ = &place;
  build();
  place_ = outer;
}

int64_t World::NextOrder() {
  if (place_ && place_->next < place_->end) return place_->next++;
  return nextOrder_++;
}

GameObject* World::NewObject() {
  auto o = std::unique_ptr<GameObject>(new GameObject());
  const int64_t order = NextOrder();
  o->order_ = order;
  GameObject* raw = o.get();
  if (objects_.empty() || objects_.back()->order_ < order) {
    objects_.push_back(std::move(o));
  } else {
    // Made in a kept place: among the objects made around that place.
    auto at = std::upper_bound(objects_.begin(), objects_.end(), order,
                               [](int64_t n, const std::unique_ptr<GameObject>& x) { return n < x->order_; });
    objects_.insert(at, std::move(o));
  }
  return raw;
}

void World::RegisterComponent(Component* c) {
  const int64_t order = NextOrder();
  c->order_ = order;
  ++partsThisFrame_;
  if (c->go_->activeInHierarchy_) {
    if (updating_.empty() || updating_.back()->order_ < order) {
      updating_.push_back(c);  // the newest: last
      c->updateListed_ = true;
    } else {
      ListUpdater(c);
    }
  }
  pendingStart_.push_back(c);
  startsDue_ = true;
}

namespace {
// Where a component goes in a list sorted by creation order, or where the pass continues after it.
size_t After(const std::vector<Component*>& list, int64_t order) {
  return size_t(std::upper_bound(list.begin(), list.end(), order,
                                 [](int64_t o, const Component* x) { return o < x->order(); }) -
                list.begin());
}
}  // namespace

void World::ListTasks(Component* c) {
  withTasks_.insert(withTasks_.begin() + long(After(withTasks_, c->order_)), c);
  c->taskListed_ = true;
  ++withTasksEdits_;
}

void World::ListUpdater(Component* c) {
  if (c->updateListed_ || c->noUpdate_ || c->destroyed_) return;
  updating_.insert(updating_.begin() + long(After(updating_, c->order_)), c);
  c->updateListed_ = true;
  ++updatingEdits_;
}

void World::RequestDestroy(GameObject* obj, double atGameTime) {
  if (obj->destroyed()) return;
  if (atGameTime >= 0) {
    delayed_.push_back({obj->life(), obj, atGameTime});
    return;
  }
  obj->destroyRequested_ = true;
  destroyAsked_ = true;
}

void World::RequestDestroy(Component* c) {
  if (c->destroyed_) return;
  componentDestroys_.push_back(c);
}

void World::DisableTasks(Component* c) {
  for (size_t i = 0; i < c->tasks_.size(); ++i) {
    RoutineTask* t = c->tasks_[i].get();
    if (t->done || t->cancelled) continue;
    t->cancelled = true;
    if (!t->running && t->root) { auto h = t->root; t->root = {}; h.destroy(); }
  }
}

void World::RunFrame(double unscaledSeconds) {
  Input::DropSpent();                  // 1
  if (pollInput) pollInput();
  Time::Advance(unscaledSeconds);      // 2
  RunStarts();                         // 3
  PlayerPrefs::RunCompletions();       // stored writes the disk has finished with
  RunUpdates();                        // 4
  ResumeTasks(false);                  // 5
  if (render) render();                // 6
  ResumeTasks(true);                   // 7
  FinishFrame();                       // 8
  Input::EndFrame();
}

void World::RunStarts() {
  // Until something is switched on, every waiting component would only queue up again.
  if (!startsDue_) return;
  startsDue_ = false;
  // Start may add components: they queue behind the ones still waiting, in call order.
  std::vector<Component*>& pending = startScratch_;
  pending.swap(pendingStart_);
  for (Component* c : pending) {
    if (c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled() || c->go_->destroyRequested_) {
      pendingStart_.push_back(c);  // starts once it is first active
      continue;
    }
    c->started_ = true;
    ++partsThisFrame_;
    c->Start();
  }
  pending.clear();
}

void World::RunUpdates() {
  // Components added by an Update run from the next frame on; an older one switched on by an
  // Update runs in this pass if the pass has not got to its place yet.
  const int64_t madeBefore = nextOrder_;
  bool prune = false;
  for (size_t i = 0; i < updating_.size();) {
    Component* c = updating_[i];
    const int64_t order = c->order_;
    if (order >= madeBefore) break;
    if (c->noUpdate_ || c->destroyed_ || !c->go_->activeInHierarchy_) {
      prune = true;
      ++i;
      continue;
    }
    if (!c->started_ || !c->enabled_ || c->go_->destroyRequested_) {
      ++i;
      continue;
    }
    const uint64_t edits = updatingEdits_;
    c->Update();
    i = edits == updatingEdits_ ? i + 1 : After(updating_, order);
  }
  if (prune)
    std::erase_if(updating_, [](Component* c) {
      if (!c->noUpdate_ && !c->destroyed_ && c->go_->activeInHierarchy_) return false;
      c->updateListed_ = false;
      return true;
    });
}

void World::Resume(RoutineTask* t) {
  t->wait = WaitKind::None;
  t->predicate = nullptr;
  t->running = true;
  t->current.resume();
  t->running = false;
  if ((t->cancelled || t->done) && t->root) { auto h = t->root; t->root = {}; h.destroy(); }
}

void World::ResumeTasks(bool endOfFrame) {
  // Components in creation order, each one's steps in start order. A component made during the
  // pass waits for the next one; an older one that starts its first step during the pass is
  // reached when the pass gets to its place.
  const int64_t madeBefore = nextOrder_;
  for (size_t i = 0; i < withTasks_.size();) {
    Component* c = withTasks_[i];
    if (c->order_ >= madeBefore) break;
    const uint64_t edits = withTasksEdits_;
    ResumeTasksOf(c, endOfFrame);
    i = edits == withTasksEdits_ ? i + 1 : After(withTasks_, c->order_);
  }
  std::erase_if(withTasks_, [](Component* c) {
    if (!c->destroyed_ && !c->tasks_.empty()) return false;
    c->taskListed_ = false;
    return true;
  });
}

void World::ResumeTasksOf(Component* c, bool endOfFrame) {
  if (c->destroyed_ || c->tasks_.empty()) return;
  bool anyEnded = false;
  for (size_t k = 0; k < c->tasks_.size(); ++k) {
    RoutineTask* t = c->tasks_[k].get();
    if (t->done || t->cancelled || t->running) { anyEnded = true; continue; }
    bool ready = false;
    bool later = Time::frameCount > t->suspendFrame;
    switch (t->wait) {
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::NextFrame: ready = !endOfFrame && later; break;
      case WaitKind::GameSeconds: ready = !endOfFrame && later && Time::time >= t->until; break;
      case WaitKind::RealSeconds: ready = !endOfFrame && later && Time::realtimeSinceStartup >= t->until; break;
      case WaitKind::Until: ready = !endOfFrame && later && t->predicate && t->predicate(); break;
      default: break;
    }
    if (!ready) continue;
    Resume(t);
    if (c->destroyed_) break;
    if (t->done || t->cancelled) anyEnded = true;
  }
  if (anyEnded && !c->destroyed_)
    std::erase_if(c->tasks_, [](auto& t) { return (t->done || t->cancelled) && !t->running; });
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  DisableTasks(c);
  if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
  c->destroyed_ = true;
  if (c->awoken_) c->OnDestroy();
  c->life_->alive = false;
}

void World::DestroyNow(GameObject* obj) {
  if (!obj->life_->alive) return;
  obj->destroyRequested_ = true;
  // The children as they are now, on one list every level of the walk shares (a scene load
  // goes through thousands of objects: no copy each).
  const size_t first = destroyKids_.size();
  destroyKids_.insert(destroyKids_.end(), obj->children_.begin(), obj->children_.end());
  const size_t last = destroyKids_.size();
  for (size_t i = first; i < last; ++i) DestroyNow(destroyKids_[i]);
  destroyKids_.resize(first);
  for (size_t i = 0; i < obj->components_.size(); ++i) DestroyComponentNow(obj->components_[i].get());
  if (obj->parent_) {
    // Children go first to last, so this one is at the front of what is left.
    auto& siblings = obj->parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), obj);
    if (it != siblings.end()) siblings.erase(it);
  }
  obj->parent_ = nullptr;
  obj->RefreshActiveInHierarchy();
  obj->life_->alive = false;
  objectsDirty_ = true;
}

void World::CompactObjects(bool bury) {
  if (!objectsDirty_) return;
  objectsDirty_ = false;
  // Pointer lists first: they must not be read after their objects are freed.
  std::erase_if(updating_, [](Component* c) { return c->destroyed_; });
  std::erase_if(withTasks_, [](Component* c) { return c->destroyed_; });
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
  std::erase_if(componentDestroys_, [](Component* c) { return c->destroyed_; });
  for (auto& o : objects_) {
    if (!o->life_->alive) continue;
    if (std::any_of(o->components_.begin(), o->components_.end(), [](auto& c) { return c->destroyed_; }))
      std::erase_if(o->components_, [](auto& c) { return c->destroyed_; });
  }
  // Out of every list now. What a scene load left goes over the next frames; the few objects a
  // frame destroys otherwise go at once, and of many (a whole board of jewels) a slice goes at
  // once and the rest over the next frames.
  std::vector<std::unique_ptr<GameObject>> dead;
  size_t spent = 0;
  for (auto& o : objects_) {
    if (o->life_->alive) continue;
    const size_t parts = 1 + o->components_.size();
    if (!bury && spent + parts <= kFreesPerFrame) {
      spent += parts;
      dead.push_back(std::move(o));
    } else {
      buried_.push_back(std::move(o));
    }
  }
  std::erase_if(objects_, [](auto& o) { return !o; });
  dead.clear();
}

void World::FreeBuried(size_t budget) {
  size_t spent = 0;
  while (buriedFreed_ < buried_.size() && spent < budget) {
    std::unique_ptr<GameObject>& o = buried_[buriedFreed_++];
    spent += 1 + o->components_.size();
    o.reset();
  }
  if (buriedFreed_ == buried_.size()) {
    buried_.clear();
    buriedFreed_ = 0;
  }
  if (spent > 0) SortFreedMemory();
}

void World::SortFreedMemory() {
  // The C library keeps small freed blocks aside and sorts all of them into its free lists at
  // the next request for a large block, whichever frame makes it: after a scene's slices that
  // was seen to cost a later scene load a third of its frame. A large request here sorts this
  // slice's blocks now, at this slice's cost. (volatile: the pair must not be optimised away.)
  void* volatile block = std::malloc(kLargeBlock);
  std::free(block);
}

void World::FinishFrame() {
  // Only what went in earlier frames: this frame's destroys are freed from the next one on.
  if (buriedCount() > 0) {
    if (partsThisFrame_ < kBusyParts || freesPutOff_ >= kMostFramesPutOff) {
      FreeBuried(kFreesPerFrame);
      freesPutOff_ = 0;
    } else {
      ++freesPutOff_;
    }
  }
  partsThisFrame_ = 0;  // what comes after counts to the next frame
  ObjectPool::Get().Tick();
  // Delayed destroys that are due.
  for (auto& d : delayed_)
    if (d.life->alive && Time::time >= d.at) d.obj->destroyRequested_ = destroyAsked_ = true;
  std::erase_if(delayed_, [](auto& d) { return !d.life->alive || d.obj->destroyRequested_; });

  // Destroy callbacks may ask for more destroys; run until none is left.
  for (int round = 0; round < 16; ++round) {
    bool any = false;
    auto comps = std::move(componentDestroys_);
    componentDestroys_.clear();
    for (Component* c : comps)
      if (!c->destroyed_) { DestroyComponentNow(c); any = true; objectsDirty_ = true; }
    // Only a mark made since the last sweep began can leave a marked object alive.
    const bool sweep = destroyAsked_;
    destroyAsked_ = false;
    for (size_t i = 0; sweep && i < objects_.size(); ++i) {
      GameObject* o = objects_[i].get();
      if (o->life_->alive && o->destroyRequested_) {
        GameObject* root = o;
        while (root->parent_ && root->parent_->destroyRequested_) root = root->parent_;
        DestroyNow(root);
        any = true;
      }
    }
    if (!any) break;
  }
  if (loadPending_) {
    loadPending_ = false;
    std::string name = pendingScene_;
    pendingScene_.clear();
    DoLoad(name);
  }
  CompactObjects();
}

void World::DoLoad(const std::string& name) {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o->life_->alive && !o->parent_ && !o->kept_) DestroyNow(o);
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return !d.life->alive; }),
                 delayed_.end());
  CompactObjects(true);
  activeScene_ = name;
  Log::Debug("scene loaded: " + name);
  scenes_[name]();
  auto ext = extensions_.find(name);
  if (ext != extensions_.end())
    for (auto& b : ext->second) b();
}

void World::Reset() {
  Clear();
  scenes_.clear();
  extensions_.clear();
  pollInput = nullptr;
  render = nullptr;
  nextOrder_ = 1;
}

void World::Clear() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o->life_->alive && !o->parent_) DestroyNow(o);
  }
  objectsDirty_ = true;
  CompactObjects();
  FreeBuried(SIZE_MAX);
  freesPutOff_ = 0;
  delayed_.clear();
  ObjectPool::Get().Clear();
  componentDestroys_.clear();
  pendingStart_.clear();
  loadPending_ = false;
  pendingScene_.clear();
  activeScene_.clear();
}

}  // namespace gf
