// The auto-player: the goal-aware bot waits for the board to be still for its pace, then slides
// the jewel it chose onto its neighbour with the same touches a player makes.
#pragma once
#include "engine/engine.hpp"

class Autoplay : public gf::Component {
 public:
  // Game seconds of stillness before each move.
  static inline double pace = 1.0;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { pace = 1.0; }

  void Update() override;

 private:
  double still_ = 0;
  int64_t busyUntil_ = -1;  // the frame the last touches end on
};

void StartAutoplay(double pace);
