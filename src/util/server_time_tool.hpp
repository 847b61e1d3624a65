// Running estimate of the current Unix time: one base value plus the real clock since it was set.
#pragma once
#include <cstdint>

class ServerTimeTool {
 public:
  static inline double serverTimeSpanSeconds = 0;  // Unix seconds when the base was set
  static inline double realtimeSinceStartup = 0;   // real clock at that moment

  // Ignored unless stss is positive and differs from the current base.
  static void Set(double stss);
  static double ServerTimeSpanSeconds();
  // Rounded to the nearest whole second, ties to even; held at the int32 limits past 2038.
  static int32_t ServerTimeSpanSecondsInt32();
  // Forgets the base (tests).
  static void Reset();
};
