// The UI's reference canvas of 1080 x 1920 units, fitted whole into the window.
#pragma once
#include "engine/input.hpp"
#include "engine/math.hpp"

namespace gf {

// Canvas units have their origin at the window's bottom-left, y up. The whole reference canvas
// always fits; on a wider or taller window the visible canvas is larger along that side, so
// widgets anchored to the edges follow the window's edges.
struct CanvasSpace {
  static constexpr float kReferenceWidth = 1080.f;
  static constexpr float kReferenceHeight = 1920.f;

  // Pixels per canvas unit.
  static float scale() {
    float sx = Screen::width / kReferenceWidth, sy = Screen::height / kReferenceHeight;
    float s = sx < sy ? sx : sy;
    return s > 0 ? s : 1.f;
  }
  // Visible canvas size in canvas units (at least the reference size on both sides).
  static Vec2 size() { return {Screen::width / scale(), Screen::height / scale()}; }
  // Where the reference canvas sits inside the visible one (centred).
  static Rect referenceRect() {
    Vec2 s = size();
    return {(s.x - kReferenceWidth) * 0.5f, (s.y - kReferenceHeight) * 0.5f, kReferenceWidth, kReferenceHeight};
  }
  // Screen pixels (bottom-left origin, as gf::Input gives them) to canvas units and back.
  static Vec2 ScreenToCanvas(Vec2 screen) { return screen * (1.f / scale()); }
  static Vec2 CanvasToScreen(Vec2 canvas) { return canvas * scale(); }
};

}  // namespace gf
