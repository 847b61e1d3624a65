// The board's sound calls by effect name. The sound player hooks itself in through `player`;
// until one is hooked (or with no audio) the board plays silently.
#pragma once
#include <functional>
#include <string_view>

struct BoardSound {
  static inline std::function<void(std::string_view)> player;
  static void Play(std::string_view effect) {
    if (player) player(effect);
  }
};
