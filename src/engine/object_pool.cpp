/*
 * Builds objects from templates and recycles returned ones. Spawn reuses a waiting copy before it
 * builds a new one; Despawn returns a copy at once or queues it for Tick, and both ways end in
 * ReturnNow. Copies are held only through Weak handles, so each use first checks that the object
 * still exists.
 */
#include "engine/object_pool.hpp"

#include <algorithm>

#include "engine/time.hpp"

namespace gf {

GameObject* Prefab::Instantiate(GameObject* parent) const {
  GameObject* o = GameObject::Create(name, parent);
  if (build) build(o);
  return o;
}

GameObject* Prefab::Instantiate(Vec3 localPosition, GameObject* parent) const {
  GameObject* o = GameObject::Create(name, parent);
  o->localPosition = localPosition;
  // The position is set before the builder runs, so the builder can read it.
  if (build) build(o);
  return o;
}

ObjectPool& ObjectPool::Get() {
  static ObjectPool p;
  return p;
}

GameObject* ObjectPool::Spawn(const PrefabRef& prefab, GameObject* parent, Vec3 localPosition) {
  // Holding a reference pins the template's address, which is the key of free_; a freed address
  // could otherwise come to stand for another template.
  if (std::find(keep_.begin(), keep_.end(), prefab) == keep_.end()) keep_.push_back(prefab);
  auto& list = free_[prefab.get()];
  while (!list.empty()) {
    GameObject* o = list.back().get();
    list.pop_back();
    // A copy destroyed while it waited is dropped, and the search goes on.
    if (!o || o->destroyed()) continue;
    o->SetParent(parent);
    o->localPosition = localPosition;
    o->SetActive(true);
    live_[o] = {Weak<GameObject>(o), prefab.get()};
    return o;
  }
  GameObject* o = prefab->Instantiate(localPosition, parent);
  live_[o] = {Weak<GameObject>(o), prefab.get()};
  return o;
}

void ObjectPool::Despawn(GameObject* obj, float delay) {
  if (!obj) return;
  if (delay <= 0) { ReturnNow(obj); return; }
  // A delay of 2 at time 10 falls due at 12; the first Tick from then on returns the copy.
  pending_.push_back({Weak<GameObject>(obj), Time::time + delay});
}

bool ObjectPool::IsSpawned(GameObject* obj) const {
  auto it = live_.find(obj);
  // The key is a bare address that may outlive its object, so the handle has to confirm it.
  return it != live_.end() && it->second.obj;
}

size_t ObjectPool::FreeCount(const PrefabRef& prefab) const {
  auto it = free_.find(prefab.get());
  if (it == free_.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](auto& w) { return bool(w); }));
}

void ObjectPool::ReturnNow(GameObject* obj) {
  auto it = live_.find(obj);
  if (it != live_.end() && !it->second.obj) {  // stale entry of a freed copy at this address
    live_.erase(it);
    it = live_.end();
  }
  if (it == live_.end()) {
    // Not one of ours: nothing to reuse it for, so it goes.
    if (!obj->activeSelf() && !obj->destroyed()) return;  // already back in a free list
    GameObject::Destroy(obj);
    return;
  }
  const Prefab* p = it->second.prefab;
  live_.erase(it);
  obj->SetActive(false);
  free_[p].push_back(Weak<GameObject>(obj));
}

void ObjectPool::Tick() {
  // Due copies are gathered and unqueued before any is returned, so a Despawn made during a return
  // cannot upset the walk over pending_.
  std::vector<GameObject*> due;
  for (auto& p : pending_)
    if (Time::time >= p.at) { if (GameObject* o = p.obj.get()) due.push_back(o); }
  std::erase_if(pending_, [](auto& p) { return !p.obj || Time::time >= p.at; });
  for (GameObject* o : due) ReturnNow(o);
  // Forget copies that were destroyed with their scene.
  std::erase_if(live_, [](auto& kv) { return !kv.second.obj; });
}

void ObjectPool::Clear() {
  // Destroys nothing: copies in the scene live on, but a later Despawn of an active one destroys
  // it as unknown.
  free_.clear();
  live_.clear();
  pending_.clear();
  keep_.clear();
}

}  // namespace gf
