// EventSystem: routes the pointer to widgets before the world's touch areas see it.
#pragma once
#include "engine/math.hpp"

namespace gf::ui {

class Widget;

class EventSystem {
 public:
  // Presses, clicks, drags and wheel notches for this frame; runs once a frame, from the
  // first widget that updates. Widgets call it themselves.
  static void Process();

  // The topmost visible widget taking hits at a canvas point, or nothing.
  static Widget* HitTest(Vec2 canvas);
  // True while the pointer is over such a widget, or a press that began on one is held (and
  // in the frame it is released), so the board leaves that touch alone.
  static bool IsPointerOverUI();
  static bool IsPointerOverUI(Vec2 screen);

  // The widget taking keys (a text input), or nothing.
  static Widget* focused();
  static void SetFocus(Widget* w);

  // Forgets presses, drags and focus; runs when the world is cleared, whose clock restarts.
  static void Reset();
  // Called as widgets are made: watches for the world being cleared.
  static void Watch();

  // Pointer travel, in canvas units, before a press becomes a drag.
  static inline float dragThreshold = 20.f;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    Reset();
    dragThreshold = 20.f;
  }
};

}  // namespace gf::ui
