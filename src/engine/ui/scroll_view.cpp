/*
 * Scrolls a content widget under a viewport by changing the content's localPosition; the viewport
 * itself stays put. Drags, the wheel, inertia and SetNormalizedPosition all go through MoveBy,
 * which ends in Clamp. Drag deltas also gather in frameDrag_ until WidgetUpdate turns them into
 * velocity_, which carries the content on after the drag ends.
 */
#include "engine/ui/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/time.hpp"

namespace gf::ui {

void ScrollView::MoveBy(Vec2 delta) {
  if (!content) return;
  // This scale includes the content's own localScale, but localPosition is in the parent's units,
  // so the own scale is divided out. With a parent scale of 2 and an own scale of 0.5, s is 1 and
  // ps is 2: a canvas delta of 10 adds 5.
  Vec2 s = content->canvasScale();
  Vec2 own{content->gameObject()->localScale.x, content->gameObject()->localScale.y};
  // Canvas units to the content's parent units.
  Vec2 ps{own.x != 0 ? s.x / own.x : 1, own.y != 0 ? s.y / own.y : 1};
  Vec3& lp = content->gameObject()->localPosition;
  if (horizontal && ps.x != 0) lp.x += delta.x / ps.x;
  if (vertical && ps.y != 0) lp.y += delta.y / ps.y;
  Clamp();
}

void ScrollView::Clamp() {
  if (!content) return;
  Rect v = rect(), c = content->rect();
  Vec2 fix{0, 0};
  if (horizontal) {
    if (c.w <= v.w) fix.x = v.x - c.x;  // short content sits at the left
    else if (c.x > v.x) fix.x = v.x - c.x;
    else if (c.x + c.w < v.x + v.w) fix.x = (v.x + v.w) - (c.x + c.w);
  }
  // Y grows upwards, so the top edge is y + h.
  if (vertical) {
    if (c.h <= v.h) fix.y = (v.y + v.h) - (c.y + c.h);  // short content sits at the top
    else if (c.y + c.h < v.y + v.h) fix.y = (v.y + v.h) - (c.y + c.h);
    else if (c.y > v.y) fix.y = v.y - c.y;
  }
  if (fix.x == 0 && fix.y == 0) return;
  Vec2 s = content->canvasScale();
  Vec3 ls = content->gameObject()->localScale;
  Vec3& lp = content->gameObject()->localPosition;
  // Reaching an edge ends the glide on that axis alone.
  if (fix.x != 0 && s.x != 0) { lp.x += fix.x * ls.x / s.x; velocity_.x = 0; }
  if (fix.y != 0 && s.y != 0) { lp.y += fix.y * ls.y / s.y; velocity_.y = 0; }
}

void ScrollView::OnDrag(Vec2 delta) {
  frameDrag_ = frameDrag_ + delta;
  MoveBy(delta);
}

void ScrollView::OnScroll(float notches) {
  // Wheel up shows what is above: the content moves down.
  if (vertical) MoveBy({0, -notches * scrollSensitivity});
  else if (horizontal) MoveBy({notches * scrollSensitivity, 0});
}

void ScrollView::WidgetUpdate() {
  float dt = Time::unscaledDeltaTime;
  if (dragging_) {
    // Halfway to this frame's speed each time: a pointer held still takes 400 to 200, then 100, so
    // a pause before release weakens the throw.
    if (dt > 0) velocity_ = Lerp(Vec3{velocity_.x, velocity_.y, 0}, Vec3{frameDrag_.x / dt, frameDrag_.y / dt, 0}, 0.5f).xy();
  } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
    // The power makes the slowdown independent of frame rate: two half-second frames multiply by
    // 0.135 in total, as one full second does.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (velocity_.Length() < 1) velocity_ = {};
    MoveBy(velocity_ * dt);
  } else {
    Clamp();  // content that changed size or a window that changed shape
  }
  frameDrag_ = {};
}

Vec2 ScrollView::normalizedPosition() const {
  if (!content) return {0, 1};
  Rect v = rect(), c = content->rect();
  float x = c.w > v.w ? (v.x - c.x) / (c.w - v.w) : 0;
  // Content that fits reports 1, since Clamp keeps it at the top.
  float y = c.h > v.h ? (v.y - c.y) / (c.h - v.h) : 1;
  return {std::clamp(x, 0.f, 1.f), std::clamp(y, 0.f, 1.f)};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  if (!content) return;
  Rect v = rect(), c = content->rect();
  Vec2 delta{0, 0};
  if (c.w > v.w) delta.x = (v.x - std::clamp(p.x, 0.f, 1.f) * (c.w - v.w)) - c.x;
  if (c.h > v.h) delta.y = (v.y - std::clamp(p.y, 0.f, 1.f) * (c.h - v.h)) - c.y;
  // MoveBy and Clamp skip an axis that is switched off, so both are on for this one move.
  bool h = horizontal, vv = vertical;
  horizontal = vertical = true;
  MoveBy(delta);
  horizontal = h;
  vertical = vv;
  velocity_ = {};
}

void ScrollView::DrawSelf(Painter& painter, Rect r, float alpha) {
  if (background.a > 0) painter.FillRect(r, Faded(background, alpha));
}

}  // namespace gf::ui
