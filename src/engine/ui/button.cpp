/*
 * Runs the click handlers and draws the picture with its label, both shrunk while pressed_ is set.
 */
#include "engine/ui/button.hpp"

#include <cmath>

namespace gf::ui {

void Button::OnPointerDown(Vec2) { pressed_ = interactable; }

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A copy: a handler may change the listeners or destroy the button.
  auto handlers = onClick_;
  // Nothing after this loop may touch a member, since a handler may have destroyed the button.
  for (auto& h : handlers)
    if (h) h();
}

void Button::DrawSelf(Painter& painter, Rect r, float alpha) {
  Color tint = color;
  if (!interactable) tint = {tint.r * disabledTint.r, tint.g * disabledTint.g, tint.b * disabledTint.b, tint.a * disabledTint.a};
  else if (pressed_) tint = {tint.r * pressedTint.r, tint.g * pressedTint.g, tint.b * pressedTint.b, tint.a * pressedTint.a};
  tint = Faded(tint, alpha);
  float k = pressed_ ? pressedScale : 1.f;
  Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
  Vec2 sz{r.w * k, r.h * k};
  if (sprite.empty()) painter.FillRect({c.x - sz.x / 2, c.y - sz.y / 2, sz.x, sz.y}, tint);
  else painter.DrawImage(sprite, c, sz, ImageStyle{.tint = tint});
  // tint.a already combines the widget's alpha with disabledTint.a when disabled, so the label
  // fades together with the picture behind it.
  if (!label.empty()) {
    float size = labelSize * std::fabs(canvasScale().y) * k;
    painter.DrawText(label, c, size, Faded(labelColor, tint.a), TextAlign::Center, labelFace);
  }
}

}  // namespace gf::ui
