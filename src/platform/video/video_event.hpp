// What a backend reports from the outside world each frame: pointer, keys, text, quit, resize.
#pragma once
#include <string>

namespace gf::video {

enum class VKey { Escape, Space, A, S, D, Down, Up, Left, Right, F11, Return, Backspace, Tab, Other };

struct VideoEvent {
  enum class Type { Quit, PointerDown, PointerUp, PointerMove, Key, Text, Wheel, Resized, FocusGained };
  Type type = Type::Quit;
  // Pointer position in drawable pixels, origin bottom-left, y up.
  float x = 0, y = 0;
  float wheel = 0;       // Wheel: lines, positive away from the player
  VKey key = VKey::Other;
  std::string text;      // Text: UTF-8 typed this frame
};

}  // namespace gf::video
