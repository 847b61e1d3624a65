// Renderable: a component that draws itself, in world space or on the UI canvas.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/render/painter.hpp"

namespace gf {

// Draw order. World renderables: lower sortingOrder first; then farther (larger z) first, so a
// nearer (more negative z) one is drawn over it; ties in hierarchy order (parents before their
// children, siblings by index, roots by creation). Canvas renderables come after the whole
// world, by sortingOrder, then in hierarchy order.
class Renderable : public Component {
 public:
  int sortingOrder = 0;

  Renderable* AsRenderable() final { return this; }
  virtual RenderSpace renderSpace() const { return RenderSpace::World; }
  // Called once a frame while the component is active and enabled.
  virtual void Draw(Painter& painter) = 0;

  // Every drawable renderable of the world in drawing order: world ones, then canvas ones.
  static void Collect(std::vector<Renderable*>& world, std::vector<Renderable*>& canvas);
};

}  // namespace gf
