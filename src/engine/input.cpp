/*
 * Gathers pointer, key, text and scroll events into shared input state for the current frame. Each
 * event function reports to the optional observer through Tell before it changes any state.
 * BeginFrame clears what belongs to one frame, while the held flag and pointer position carry
 * over.
 */
#include "engine/input.hpp"

namespace gf {

void Input::BeginFrame() {
  spent_ = false;
  down_ = up_ = false;
  keysDown_.clear();
  text_.clear();
  scroll_ = 0;
}

namespace {
void Tell(InputEvent::Kind kind, Vec2 pos, Key key = Key::Other, const std::string& text = {}, float scroll = 0) {
  if (!Input::observer) return;
  InputEvent e;
  e.kind = kind;
  e.pos = pos;
  e.key = key;
  e.text = text;
  e.scroll = scroll;
  Input::observer(e);
}
}  // namespace

void Input::PointerMove(Vec2 screen) {
  Tell(InputEvent::Kind::Move, screen);
  pos_ = screen;
}

void Input::KeyPress(Key k) {
  Tell(InputEvent::Kind::Key, {}, k);
  DropSpent();
  keysDown_.insert(k);
}

void Input::Text(const std::string& utf8) {
  Tell(InputEvent::Kind::Text, {}, Key::Other, utf8);
  DropSpent();
  // Appended, so "a" and "b" arriving together read as "ab"; scroll amounts add up likewise.
  text_ += utf8;
}

void Input::Scroll(float dy) {
  Tell(InputEvent::Kind::Scroll, {}, Key::Other, {}, dy);
  DropSpent();
  scroll_ += dy;
}

// Goes through the same functions as direct input, so an observer is told of fed events too.
void Input::Feed(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Press: PointerPress(e.pos); break;
    case InputEvent::Kind::Release: PointerRelease(e.pos); break;
    case InputEvent::Kind::Move: PointerMove(e.pos); break;
    case InputEvent::Kind::Key: KeyPress(e.key); break;
    case InputEvent::Kind::Text: Text(e.text); break;
    case InputEvent::Kind::Scroll: Scroll(e.scroll); break;
  }
}

void Input::PointerPress(Vec2 screen) {
  Tell(InputEvent::Kind::Press, screen);
  DropSpent();
  pos_ = screen;
  down_ = true;
  // Unlike down_, this survives BeginFrame, so a long press stays visible after its first frame.
  held_ = true;
}

void Input::PointerRelease(Vec2 screen) {
  Tell(InputEvent::Kind::Release, screen);
  DropSpent();
  pos_ = screen;
  up_ = true;
  held_ = false;
}

void Input::Reset() {
  BeginFrame();
  held_ = false;
  pos_ = {};
  focusGains_ = 0;
  // The observer is dropped as well and must be set again after a reset.
  observer = nullptr;
}

}  // namespace gf
