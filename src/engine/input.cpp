#include "engine/input.hpp"

namespace gf {

void Input::BeginFrame() {
  spent_ = false;
  down_ = up_ = false;
  keysDown_.clear();
  text_.clear();
  scroll_ = 0;
}

void Input::PointerPress(Vec2 screen) {
  DropSpent();
  pos_ = screen;
  down_ = true;
  held_ = true;
}

void Input::PointerRelease(Vec2 screen) {
  DropSpent();
  pos_ = screen;
  up_ = true;
  held_ = false;
}

void Input::Reset() {
  BeginFrame();
  held_ = false;
  pos_ = {};
}

}  // namespace gf
