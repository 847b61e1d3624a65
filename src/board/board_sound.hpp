// The board's sound calls by effect name. The sound player hooks itself in through `player`;
// until one is hooked (or with no audio) the board plays silently.
#pragma once
#include <functional>
#include <string_view>

struct BoardSound {
  static inline std::function<void(std::string_view)> player;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { player = nullptr; }
  static void Play(std::string_view effect) {
    if (player) player(effect);
  }
};
