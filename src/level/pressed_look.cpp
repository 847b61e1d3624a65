/*
 * Each pointer press hit-tests the touch areas and, on a button, saves its scale and sprite
 * colours before changing them. Release writes the saved values back, on pointer up, on the next
 * press or when the component is disabled.
 */
#include "level/pressed_look.hpp"
#include "engine/engine.hpp"

#include <string>

namespace {
// Jewels and cells answer with the board's own selection marker.
bool IsButton(const gf::GameObject* o) { return o->name.find("Jewel") == std::string::npos && o->name != "Cell"; }
}  // namespace

void PressedLook::Press(gf::GameObject* button) {
  held_ = button;
  scale_ = button->localScale;
  button->localScale = {scale_.x * kScale, scale_.y * kScale, scale_.z};
  tints_.clear();
  for (gf::SpriteRenderer* s : button->GetComponentsInChildren<gf::SpriteRenderer>()) {
    tints_.push_back({gf::Weak<gf::SpriteRenderer>(s), s->color});
    s->color = {s->color.r * kShade, s->color.g * kShade, s->color.b * kShade, s->color.a};
  }
}

void PressedLook::Release() {
  // The weak handles skip a button or sprite destroyed while it was held.
  if (gf::GameObject* b = held_.get()) b->localScale = scale_;
  for (const Tint& t : tints_)
    if (gf::SpriteRenderer* s = t.sprite.get()) s->color = t.color;
  tints_.clear();
  held_ = nullptr;
}

void PressedLook::Update() {
  using gf::Input;
  if (Input::GetMouseButtonDown()) {
    // Restoring first keeps a shrunken scale from being saved as the normal one.
    Release();
    if (gf::TouchArea2D* hit = gf::TouchArea2D::HitTest(Input::mousePosition()); hit && IsButton(hit->gameObject()))
      Press(hit->gameObject());
  }
  // Let go: it springs back.
  if (held_.get() && (!Input::GetMouseButton() || Input::GetMouseButtonUp())) Release();
}
