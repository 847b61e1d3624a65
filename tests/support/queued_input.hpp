// Pointer input fed by a test, delivered as a backend would: each frame starts with the last
// frame's presses cleared, then the events queued for it arrive.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/ui/widget.hpp"

namespace gf::test {

class QueuedInput {
 public:
  // Makes this the world's input step (a fresh game state has none).
  void Install() {
    World::Get().pollInput = [this] {
      Input::BeginFrame();
      Deliver();
    };
  }
  // The queued events, in order (after a display's own events, where there is one).
  void Deliver() {
    auto events = std::move(queued_);
    queued_.clear();
    for (auto& e : events) e();
  }
  // An event for the next frame.
  void Next(std::function<void()> e) { queued_.push_back(std::move(e)); }

  // Press and release at a screen point, one frame each.
  void TapScreen(Vec2 screen, double dt = 1.0 / 60) {
    Next([screen] { Input::PointerPress(screen); });
    World::Get().RunFrame(dt);
    Next([screen] { Input::PointerRelease(screen); });
    World::Get().RunFrame(dt);
  }
  void TapCanvas(Vec2 canvas, double dt = 1.0 / 60) { TapScreen(CanvasSpace::CanvasToScreen(canvas), dt); }
  // The middle of a widget, as a player taps it.
  void Tap(const ui::Widget& w, double dt = 1.0 / 60) {
    const Rect r = w.rect();
    TapCanvas({r.x + r.w / 2, r.y + r.h / 2}, dt);
  }

 private:
  std::vector<std::function<void()>> queued_;
};

}  // namespace gf::test
