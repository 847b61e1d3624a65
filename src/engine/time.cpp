#include "engine/time.hpp"

#include <algorithm>

namespace gf {

void Time::Advance(double unscaledSeconds) {
  float dt = static_cast<float>(std::clamp(unscaledSeconds, 0.0, static_cast<double>(kMaxDelta)));
  unscaledDeltaTime = dt;
  deltaTime = dt * timeScale;
  // First frame seeds the average so tests with a fixed step see the step exactly.
  smoothDeltaTime = frameCount == 0 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
  time += deltaTime;
  realtimeSinceStartup += dt;
  ++frameCount;
}

void Time::Reset() {
  timeScale = 1.f;
  deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.f;
  time = realtimeSinceStartup = 0.0;
  frameCount = 0;
}

}  // namespace gf
