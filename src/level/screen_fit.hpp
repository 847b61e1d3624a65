// Keeps a scene fitted to the window: runs the scene's layout again whenever the drawable size
// changes (a drag of the window's edge, maximise, fullscreen), and measures where things landed.
#pragma once
#include <functional>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace gf {
class GameObject;
class TouchArea2D;
}  // namespace gf

class ScreenFitter : public gf::Component {
 public:
  std::function<void()> layout;
  // Adds a fitter to the scene being built; it lays the scene out once now.
  static ScreenFitter* Add(std::function<void()> layout);
  // Lays the scene out for the current size now.
  void Fit();
  void Update() override;

 private:
  int width_ = 0, height_ = 0;
};

// Screen rectangles in pixels, origin bottom-left as the camera counts them.
namespace screenrects {
// A world rectangle through the main camera.
gf::Rect FromWorld(gf::Rect world);
// The world rectangle an object's touch area covers (its scale included).
gf::Rect WorldOf(const gf::TouchArea2D& area);
// Every active, enabled touch area that is a button (not a jewel or a cell), with its object.
struct Button {
  gf::GameObject* object;
  gf::Rect screen;
};
std::vector<Button> Buttons();
bool Inside(gf::Rect inner, gf::Rect outer, float slack = 0.5f);
bool Overlap(gf::Rect a, gf::Rect b);
}  // namespace screenrects
