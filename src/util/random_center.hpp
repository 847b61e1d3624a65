// The process-wide random source of the game: draws from the engine's shared generator.
#pragma once
#include "engine/singleton.hpp"

// Not for secrets: nonces, IVs and ids come from gf::codec's secure generator.
// The shared generator is not reseeded here: it is already seeded at start (from the system, or
// from --seed), and reseeding from the clock's milliseconds would leave only 1000 sequences and
// break seeded runs.
class RandomCenter : public gf::CSingleton<RandomCenter> {
 public:
  int GetIntRange(int min, int max);            // min <= n < max
  float GetFloatRange(float min, float max);    // min <= x <= max
  float GetRandom();                            // 0 <= x <= 1

 private:
  friend class gf::CSingleton<RandomCenter>;
  RandomCenter() = default;
};
