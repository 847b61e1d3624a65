// The two clocks and the frame times, advanced once per frame by the engine.
#pragma once
#include <cstdint>

namespace gf {

struct Time {
  // Longest frame the game is allowed to see after a stall (debugger, window drag).
  static constexpr float kMaxDelta = 1.f / 3.f;

  static inline float timeScale = 1.f;
  static inline float deltaTime = 0.f;          // game seconds this frame
  static inline float unscaledDeltaTime = 0.f;  // real seconds this frame
  static inline float smoothDeltaTime = 0.f;    // smoothed game frame time
  static inline double time = 0.0;              // game clock: stops at time scale 0
  static inline double realtimeSinceStartup = 0.0;  // real clock: never stops
  static inline int64_t frameCount = 0;

  // Called by the engine at step 2 of a frame.
  static void Advance(double unscaledSeconds);
  static void Reset();
};

}  // namespace gf
