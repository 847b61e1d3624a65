/*
 * Draws a sprite or a flat rectangle, cut down to the fill amount.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

namespace gf::ui {

// NaN is caught first because clamp would pass it through, and it would slip past the fill_ <= 0
// test in DrawSelf.
void Image::SetFillAmount(float f) { fill_ = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f); }

// For a 100x100 rectangle and aspect 2:1, preserving gives 100x50 and enveloping 200x100;
// enveloping wins when both are set.
Vec2 Image::DrawnSize(Rect r) const {
  if (aspect.x <= 0 || aspect.y <= 0) return {r.w, r.h};
  float k = 0;
  if (envelopeAspect) k = std::max(r.w / aspect.x, r.h / aspect.y);
  else if (preserveAspect) k = std::min(r.w / aspect.x, r.h / aspect.y);
  else return {r.w, r.h};
  return {aspect.x * k, aspect.y * k};
}

void Image::DrawSelf(Painter& painter, Rect r, float alpha) {
  if (fill_ <= 0) return;
  Color tint = Faded(color, alpha);
  if (sprite.empty()) {
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
      part.w = r.w * fill_;
      // Origin 1 keeps the far edge fixed: width 200 at fill 0.25 draws 50 wide, starting at x +
      // 150.
      if (fillOrigin == 1) part.x = r.x + r.w - part.w;
    } else if (fillMethod == FillMethod::Vertical) {
      part.h = r.h * fill_;
      if (fillOrigin == 1) part.y = r.y + r.h - part.h;
    }
    painter.FillRect(part, tint);
    return;
  }
  const Vec2 sz = DrawnSize(r);
  ImageStyle st;
  st.tint = tint;
  st.rotation = gameObject()->localRotationZ;
  st.fillAmount = fill_;
  st.fillMethod = fillMethod;
  st.fillOrigin = fillOrigin;
  painter.DrawImage(sprite, {r.x + r.w / 2, r.y + r.h / 2}, sz, st);
}

}  // namespace gf::ui
