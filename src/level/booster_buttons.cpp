/*
 * Follows one press at a time, frame by frame, from button down to button up. The down event
 * stores the index of the usable entry under the pointer, and the up event runs that entry if the
 * pointer is over it again. Both are handled in one Update, so a tap within a single frame still
 * works.
 */
#include "level/booster_buttons.hpp"
#include "engine/engine.hpp"

void BoosterButtons::Add(gf::TouchArea2D* area, gf::GameObject* visual, std::function<bool()> usable,
                         std::function<void()> run) {
  entries.push_back({area, visual, std::move(usable), std::move(run)});
}

gf::GameObject* BoosterButtons::pressed() const {
  return pressed_ >= 0 ? entries[static_cast<size_t>(pressed_)].area->gameObject() : nullptr;
}

int BoosterButtons::Find(gf::TouchArea2D* hit) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].area == hit) return static_cast<int>(i);
  return -1;
}

void BoosterButtons::Show(int i, bool down) {
  if (i < 0) return;
  Entry& e = entries[static_cast<size_t>(i)];
  if (e.visual) e.visual->localScale = down ? gf::Vec3{kPressedScale, kPressedScale, 1} : gf::Vec3{1, 1, 1};
}

void BoosterButtons::Update() {
  const gf::Vec2 at = gf::Input::mousePosition();
  if (gf::Input::GetMouseButtonDown()) {
    // Restores the previous visual in case its release was never seen.
    Show(pressed_, false);
    pressed_ = -1;
    const int i = Find(gf::TouchArea2D::HitTest(at));
    if (i >= 0) {
      const Entry& e = entries[static_cast<size_t>(i)];
      if (!e.usable || e.usable()) pressed_ = i;
    }
  }
  if (gf::Input::GetMouseButtonUp()) {
    const int i = pressed_;
    // Cleared before run is called, so the operation sees no button as held.
    pressed_ = -1;
    Show(i, false);
    if (i >= 0 && Find(gf::TouchArea2D::HitTest(at)) == i) {
      const Entry& e = entries[static_cast<size_t>(i)];
      // Asked again because the button may have become unusable while held.
      if (e.run && (!e.usable || e.usable())) e.run();
    }
  }
  if (pressed_ >= 0) Show(pressed_, true);
}
