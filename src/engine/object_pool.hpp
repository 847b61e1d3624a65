// Templates (builder functions) and the object pool that hands out and takes back copies.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.hpp"

namespace gf {

// A template: a name and a builder that fills a fresh object with its components and children.
struct Prefab {
  std::string name;
  std::function<void(GameObject*)> build;
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  GameObject* Instantiate(Vec3 localPosition, GameObject* parent) const;
};
using PrefabRef = std::shared_ptr<const Prefab>;
inline PrefabRef MakePrefab(std::string name, std::function<void(GameObject*)> build) {
  return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

// Copies of a template handed out and taken back after a delay. A returned copy is
// deactivated and reused by the next Spawn of the same template.
class ObjectPool {
 public:
  static ObjectPool& Get();

  GameObject* Spawn(const PrefabRef& prefab, GameObject* parent = nullptr, Vec3 localPosition = {});
  // Takes the copy back after delay game seconds (at once for 0).
  void Despawn(GameObject* obj, float delay = 0);
  bool IsSpawned(GameObject* obj) const;
  size_t FreeCount(const PrefabRef& prefab) const;
  // Runs the due returns; the engine calls it once a frame.
  void Tick();
  void Clear();

 private:
  struct Entry {
    Weak<GameObject> obj;
    const Prefab* prefab;
  };
  struct Pending {
    Weak<GameObject> obj;
    double at;
  };
  void ReturnNow(GameObject* obj);
  std::map<const Prefab*, std::vector<Weak<GameObject>>> free_;
  std::map<GameObject*, Entry> live_;
  std::vector<Pending> pending_;
  std::vector<PrefabRef> keep_;  // templates stay alive while copies exist
};

}  // namespace gf
