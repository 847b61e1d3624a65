// The one shared, seedable random generator of the game. Never use it for secrets.
#pragma once
#include <cstdint>
#include <random>

namespace gf {

class Random {
 public:
  static void InitState(uint64_t seed) { Gen().seed(seed); }
  // Whole number in [minInclusive, maxExclusive); min when the range is empty.
  static int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Gen());
  }
  // Float in [min, max].
  static float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(Gen());
  }
  static float value() { return Range(0.f, 1.f); }
  static std::mt19937_64& Gen() {
    static std::mt19937_64 g{std::random_device{}()};
    return g;
  }
};

}  // namespace gf
