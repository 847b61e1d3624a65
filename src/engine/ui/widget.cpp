/*
 * Places widgets on the canvas, tests points against them and wraps their drawing and updating.
 * Nothing is cached: frame() walks up to the root on each call, so a moved or scaled parent counts
 * at once. rect() and canvasScale() derive from it, and hit tests and Draw build on rect() and
 * ClipBox. Draw and Update are fixed outer steps that hand over to DrawSelf and WidgetUpdate.
 */
#include "engine/ui/widget.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_space.hpp"
#include "engine/ui/event_system.hpp"

namespace gf::ui {
namespace {

Vec2 AnchorPoint(Anchor a) {
  switch (a) {
    case Anchor::TopLeft: return {0, 1};
    case Anchor::Top: return {0.5f, 1};
    case Anchor::TopRight: return {1, 1};
    case Anchor::Left: return {0, 0.5f};
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Right: return {1, 0.5f};
    case Anchor::BottomLeft: return {0, 0};
    case Anchor::Bottom: return {0.5f, 0};
    case Anchor::BottomRight: return {1, 0};
    case Anchor::Stretch: return {0.5f, 0.5f};
  }
  return {0.5f, 0.5f};
}

// The inputs are copies, so ClipBox can pass the same rectangle as input and output. With no
// overlap the sides become 0, not negative.
bool Intersect(Rect a, Rect b, Rect& out) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  return x1 > x0 && y1 > y0;
}

}  // namespace

Widget* Widget::Place(Anchor a, Vec2 offset, Vec2 sz) {
  if (a == Anchor::Stretch) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
  } else {
    anchorMin = anchorMax = AnchorPoint(a);
  }
  // The pivot matches the anchor, so TopLeft with a zero offset sits flush in the parent's corner.
  pivot = AnchorPoint(a);
  gameObject()->localPosition = {offset.x, offset.y, gameObject()->localPosition.z};
  size = sz;
  return this;
}

Widget* Widget::parentWidget() const {
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    if (auto* w = p->GetComponent<Widget>()) return w;
  return nullptr;
}

Widget::Frame Widget::frame() const {
  Frame pf;
  if (Widget* p = parentWidget()) {
    pf = p->frame();
  } else {
    Vec2 c = CanvasSpace::size();
    pf.local = {0, 0, c.x, c.y};
  }
  const Rect& pr = pf.local;
  Vec2 aMin{pr.x + pr.w * anchorMin.x, pr.y + pr.h * anchorMin.y};
  Vec2 aMax{pr.x + pr.w * anchorMax.x, pr.y + pr.h * anchorMax.y};
  // With a parent 400 wide, a stretched widget of size -40 is 360 wide; when both anchors meet,
  // the span is 0 and size alone counts.
  Vec2 sz{aMax.x - aMin.x + size.x, aMax.y - aMin.y + size.y};
  Vec3 lp = gameObject()->localPosition;
  Vec2 pivotPoint{aMin.x + (aMax.x - aMin.x) * pivot.x + lp.x, aMin.y + (aMax.y - aMin.y) * pivot.y + lp.y};
  Frame f;
  // The point is in the parent's unscaled units around its pivot, so the parent's scale applies,
  // but not this widget's own.
  f.origin = {pf.origin.x + pf.scale.x * pivotPoint.x, pf.origin.y + pf.scale.y * pivotPoint.y};
  Vec3 ls = gameObject()->localScale;
  f.scale = {pf.scale.x * ls.x, pf.scale.y * ls.y};
  f.local = {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
  return f;
}

Rect Widget::rect() const {
  Frame f = frame();
  float x0 = f.origin.x + f.scale.x * f.local.x, x1 = f.origin.x + f.scale.x * (f.local.x + f.local.w);
  float y0 = f.origin.y + f.scale.y * f.local.y, y1 = f.origin.y + f.scale.y * (f.local.y + f.local.h);
  // A negative scale swaps the edges; the rectangle still gets its lower corner and a positive
  // size.
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

Vec2 Widget::canvasScale() const { return frame().scale; }

float Widget::effectiveAlpha() const {
  float a = alpha;
  for (Widget* p = parentWidget(); p; p = p->parentWidget()) a *= p->alpha;
  return std::clamp(a, 0.f, 1.f);
}

// When no widget above clips, this returns false and leaves out untouched.
bool Widget::ClipBox(Rect& out) const {
  bool any = false;
  for (Widget* p = parentWidget(); p; p = p->parentWidget()) {
    if (!p->clipChildren) continue;
    Rect r = p->rect();
    if (!any) {
      out = r;
      any = true;
    } else {
      Intersect(out, r, out);
    }
  }
  return any;
}

bool Widget::ContainsCanvasPoint(Vec2 p) const {
  if (!rect().Contains(p)) return false;
  Rect clip;
  return !ClipBox(clip) || clip.Contains(p);
}

void Widget::Draw(Painter& painter) {
  float a = effectiveAlpha();
  if (a <= 0.004f) return;
  Rect clip;
  bool clipped = ClipBox(clip);
  if (clipped) {
    // Leaves before PushClip, so pushes and pops stay paired.
    if (clip.w <= 0 || clip.h <= 0) return;
    painter.PushClip(clip);
  }
  DrawSelf(painter, rect(), a);
  if (clipped) painter.PopClip();
}

void Widget::Awake() { EventSystem::Watch(); }

void Widget::Update() {
  // Runs before WidgetUpdate, so the widget's own step follows event processing.
  EventSystem::Process();
  WidgetUpdate();
}

}  // namespace gf::ui
