// Pointer and key input for the current frame, filled by the backend at the start of a frame.
#pragma once
#include <functional>
#include <set>
#include <string>

#include "engine/math.hpp"

namespace gf {

enum class Key { Escape, Space, A, S, D, Down, Up, Left, Right, F11, Return, Backspace, Tab, Other };

// One event as fed to Input, for a recorder: the pointer's place, the key, the text or the wheel.
struct InputEvent {
  enum class Kind { Press, Release, Move, Key, Text, Scroll };
  Kind kind = Kind::Move;
  Vec2 pos;
  Key key = Key::Other;
  std::string text;
  float scroll = 0;
};

class Input {
 public:
  // Screen pixels, origin at the bottom-left, y up (the camera's convention).
  static Vec2 mousePosition() { return pos_; }
  static bool GetMouseButtonDown(int button = 0) { return button == 0 && down_; }
  static bool GetMouseButtonUp(int button = 0) { return button == 0 && up_; }
  static bool GetMouseButton(int button = 0) { return button == 0 && held_; }
  static bool GetKeyDown(Key k) { return keysDown_.count(k) > 0; }
  static const std::string& textInput() { return text_; }
  static float scrollDelta() { return scroll_; }
  // How many times the game window has come back to the foreground (a count, so a reader that
  // looks once a frame misses none).
  static int focusGains() { return focusGains_; }
  static void FocusGained() { ++focusGains_; }

  // Backend side: start a frame, then feed events.
  static void BeginFrame();
  static void PointerMove(Vec2 screen);
  static void PointerPress(Vec2 screen);
  static void PointerRelease(Vec2 screen);
  static void KeyPress(Key k);
  static void Text(const std::string& utf8);
  static void Scroll(float dy);
  static void Reset();
  // Feeds one recorded event through the setter above that it came from.
  static void Feed(const InputEvent& e);

  // Sees every event fed, in order (the run recorder); nothing when empty.
  static inline std::function<void(const InputEvent&)> observer;

  // The engine's side: a frame's presses stay readable after it, and are dropped when the next
  // frame starts or new events arrive, so events fed between frames (tests, bots) count once.
  static void EndFrame() { spent_ = true; }
  static void DropSpent() {
    if (spent_) BeginFrame();
  }

 private:
  static inline Vec2 pos_;
  static inline bool down_ = false, up_ = false, held_ = false;
  static inline std::set<Key> keysDown_;
  static inline std::string text_;
  static inline float scroll_ = 0;
  static inline int focusGains_ = 0;
  static inline bool spent_ = false;
};

// The drawable size in pixels; set by the backend.
struct Screen {
  static inline int width = 540;
  static inline int height = 960;
  static inline float dpiScale = 1.f;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    width = 540;
    height = 960;
    dpiScale = 1.f;
  }
};

}  // namespace gf
