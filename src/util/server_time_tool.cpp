/*
 * Stores a server time together with the real clock's reading at that moment, and derives later
 * times from the difference.
 */
#include "util/server_time_tool.hpp"

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/time.hpp"

void ServerTimeTool::Set(double stss) {
  // Repeating the same value must not restart the elapsed part: 1000 set again five seconds later
  // still reads 1005.
  if (stss <= 0 || stss == serverTimeSpanSeconds) return;
  serverTimeSpanSeconds = stss;
  realtimeSinceStartup = gf::Time::realtimeSinceStartup;
}

double ServerTimeTool::ServerTimeSpanSeconds() {
  return serverTimeSpanSeconds + (gf::Time::realtimeSinceStartup - realtimeSinceStartup);
}

int32_t ServerTimeTool::ServerTimeSpanSecondsInt32() {
  const double v = std::nearbyint(ServerTimeSpanSeconds());  // default mode: ties to even
  // Limits are checked before the cast, because converting an out-of-range double to int32_t is
  // undefined.
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

void ServerTimeTool::Reset() { serverTimeSpanSeconds = realtimeSinceStartup = 0; }
