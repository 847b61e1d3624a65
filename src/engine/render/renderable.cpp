#include "engine/render/renderable.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace gf {
namespace {

// World depth (z) and z scale of an object, carried down the walk: a turn about z leaves z
// alone, so these two are all of the object's world pose the draw order needs, and each step
// does what GameObject::worldPose does for z, in the same order, so the value is the same.
struct Depth {
  float z, scaleZ;
  Depth Child(const GameObject* c) const { return {z + c->localPosition.z * scaleZ, scaleZ * c->localScale.z}; }
};

void Visit(const GameObject* o, Depth d, std::vector<Renderable*>& world, std::vector<float>& worldZ,
           std::vector<Renderable*>& canvas) {
  if (!o->activeSelf() || o->destroyed()) return;
  for (const auto& c : o->components()) {
    Renderable* r = c->AsRenderable();
    if (!r || !r->enabled() || !r->alive()) continue;
    if (r->renderSpace() == RenderSpace::Canvas) {
      canvas.push_back(r);
    } else {
      world.push_back(r);
      worldZ.push_back(d.z);
    }
  }
  for (const GameObject* ch : o->children()) Visit(ch, d.Child(ch), world, worldZ, canvas);
}

// The stable order of renderables by (sortingOrder, farther first), remembered for one key sequence.
class DrawOrder {
 public:
  // depth: each renderable's world z, or null to order by sortingOrder alone.
  void Apply(std::vector<Renderable*>& list, const std::vector<float>* depth) {
    keys_.clear();
    keys_.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) keys_.push_back({list[i]->sortingOrder, depth ? (*depth)[i] : 0.f});
    if (!SameKeys()) {
      order_.resize(list.size());
      for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
      std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        if (keys_[a].order != keys_[b].order) return keys_[a].order < keys_[b].order;
        return keys_[a].z > keys_[b].z;
      });
      std::swap(keys_, last_);
    }
    sorted_.resize(list.size());
    for (size_t i = 0; i < order_.size(); ++i) sorted_[i] = list[order_[i]];
    list.swap(sorted_);
  }

 private:
  struct Key {
    int order;
    float z;
  };
  bool SameKeys() const {
    return keys_.size() == last_.size() &&
           (keys_.empty() || std::memcmp(keys_.data(), last_.data(), keys_.size() * sizeof(Key)) == 0);
  }
  std::vector<Key> keys_, last_;
  std::vector<uint32_t> order_;
  std::vector<Renderable*> sorted_;
};

}  // namespace

void Renderable::Collect(std::vector<Renderable*>& world, std::vector<Renderable*>& canvas) {
  world.clear();
  canvas.clear();
  static thread_local std::vector<float> worldZ;
  worldZ.clear();
  for (const auto& o : World::Get().objects())
    if (!o->parent()) Visit(o.get(), {o->localPosition.z, o->localScale.z}, world, worldZ, canvas);
  // The order is worked out from the sequence of keys alone, so when the keys come in as they
  // did last frame (the common case: nothing was added, removed or moved in depth) last
  // frame's order is reused instead of sorting again.
  static thread_local DrawOrder worldOrder, canvasOrder;
  worldOrder.Apply(world, &worldZ);
  canvasOrder.Apply(canvas, nullptr);
}

}  // namespace gf
