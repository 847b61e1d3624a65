/*
 * Reruns a layout callback when the drawable size changes, and measures where touchable things
 * land on screen. ScreenFitter remembers the last size it fitted and compares it on each update.
 * The screenrects functions turn world and canvas rectangles into one pixel space, so Inside and
 * Overlap can compare them.
 */
#include "level/screen_fit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/ui/widget.hpp"

ScreenFitter* ScreenFitter::Add(std::function<void()> layout) {
  auto* f = gf::GameObject::Create("ScreenFitter")->AddComponent<ScreenFitter>();
  f->layout = std::move(layout);
  // Fitting now also records the size, so the first Update does not lay out again unless it has
  // changed.
  f->Fit();
  return f;
}

void ScreenFitter::Fit() {
  width_ = gf::Screen::width;
  height_ = gf::Screen::height;
  if (layout) layout();
}

void ScreenFitter::Update() {
  if (gf::Screen::width != width_ || gf::Screen::height != height_) Fit();
}

namespace screenrects {

gf::Rect FromWorld(gf::Rect w) {
  const gf::Camera* cam = gf::Camera::main;
  // Without a main camera the result is an empty rectangle at the origin.
  if (!cam) return {};
  const gf::Vec2 a = cam->WorldToScreenPoint({w.x, w.y, 0});
  const gf::Vec2 b = cam->WorldToScreenPoint({w.x + w.w, w.y + w.h, 0});
  // The minimum and absolute values keep the size positive even if the projection swaps the
  // corners.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

gf::Rect WorldOf(const gf::TouchArea2D& area) {
  gf::GameObject* o = area.gameObject();
  const gf::Vec3 p = o->position(), s = o->lossyScale();
  // A positive radius takes precedence over size: radius 0.5 at scale 2 is 2 units wide.
  const float w = (area.radius > 0 ? 2 * area.radius : area.size.x) * std::fabs(s.x);
  const float h = (area.radius > 0 ? 2 * area.radius : area.size.y) * std::fabs(s.y);
  // The offset keeps the sign of the scale, so a mirrored object's area moves to its other side.
  const float cx = p.x + area.offset.x * s.x, cy = p.y + area.offset.y * s.y;
  return {cx - w / 2, cy - h / 2, w, h};
}

std::vector<Button> Buttons() {
  std::vector<Button> out;
  for (auto& o : gf::World::Get().objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    // Jewels and cells are the board's own; the board is measured as one rectangle.
    if (o->name.find("Jewel") != std::string::npos || o->name == "Cell") continue;
    // An object with both a touch area and a pressable widget is listed once for each.
    for (auto& c : o->components()) {
      if (auto* t = dynamic_cast<gf::TouchArea2D*>(c.get()); t && t->isActiveAndEnabled())
        out.push_back({o.get(), FromWorld(WorldOf(*t))});
      // Canvas buttons: anything on the UI canvas that takes a press.
      if (auto* w = dynamic_cast<gf::ui::Widget*>(c.get()); w && w->visibleOnCanvas() && w->WantsPress()) {
        const gf::Rect r = w->rect();
        // Widget rectangles are in canvas units; this factor brings them to pixels.
        const float k = gf::CanvasSpace::scale();
        out.push_back({o.get(), {r.x * k, r.y * k, r.w * k, r.h * k}});
      }
    }
  }
  return out;
}

bool Inside(gf::Rect in, gf::Rect out, float slack) {
  return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
         in.y + in.h <= out.y + out.h + slack;
}

bool Overlap(gf::Rect a, gf::Rect b) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace screenrects
