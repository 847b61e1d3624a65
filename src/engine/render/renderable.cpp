#include "engine/render/renderable.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace gf {
namespace {

void Visit(const GameObject* o, std::vector<Renderable*>& world, std::vector<Renderable*>& canvas) {
  if (!o->activeSelf() || o->destroyed()) return;
  for (const auto& c : o->components()) {
    auto* r = dynamic_cast<Renderable*>(c.get());
    if (!r || !r->enabled() || !r->life()->alive) continue;
    (r->renderSpace() == RenderSpace::Canvas ? canvas : world).push_back(r);
  }
  for (const GameObject* ch : o->children()) Visit(ch, world, canvas);
}

}  // namespace

void Renderable::Collect(std::vector<Renderable*>& world, std::vector<Renderable*>& canvas) {
  world.clear();
  canvas.clear();
  for (const auto& o : World::Get().objects())
    if (!o->parent()) Visit(o.get(), world, canvas);
  std::vector<std::pair<Renderable*, float>> keyed;
  keyed.reserve(world.size());
  for (Renderable* r : world) keyed.emplace_back(r, r->gameObject()->position().z);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
    return a.second > b.second;
  });
  for (size_t i = 0; i < keyed.size(); ++i) world[i] = keyed[i].first;
  std::stable_sort(canvas.begin(), canvas.end(),
                   [](const Renderable* a, const Renderable* b) { return a->sortingOrder < b->sortingOrder; });
}

}  // namespace gf
