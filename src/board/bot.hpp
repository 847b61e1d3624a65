// The goal-aware player: every swap the game would accept on a still board, valued by how far it
// brings the level's goal (layers and overlays hit, cells emptied, the star brought down, a clock
// jewel when time is short, power-ups made and set off). It reads only what the board shows.
#pragma once
#include <optional>
#include <vector>

#include "board/board_types.hpp"

struct BotSwap {
  BoardPos a, b;       // a is the jewel picked first, b the neighbour it is slid onto
  double value = 0;    // the goal value of the swap's own clears (cascades are not foreseen)
  int cleared = 0;     // jewels the swap clears at once
};

// What the top panel shows of the clock.
struct BotClock {
  float timeLeft = 0;
  float timeLimit = 0;
};

class Bot {
 public:
  // Below this share of the limit (or this many seconds), a clock jewel is worth the most.
  static constexpr float kShortTimeShare = 0.3f;
  static constexpr float kShortTimeSeconds = 25.f;

  // No jewel moves or is being cleared, no refill is due and the board takes touches.
  static bool BoardStill();
  // Every accepted swap on the board as it stands, in scan order (columns left to right, rows
  // bottom to top, right neighbour before the one above).
  static std::vector<BotSwap> Swaps(const BotClock& clock);
  // The best of Swaps(); ties go to the first in scan order. None when no swap is accepted.
  static std::optional<BotSwap> Choose(const BotClock& clock);
};
