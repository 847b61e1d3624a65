/*
 * Picks the backend for a requested kind and shrinks window sizes to fit an area.
 */
#include "platform/video/video_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/video/null/null_video.hpp"
#include "platform/video/sdl/sdl_video.hpp"

namespace gf::video {

std::unique_ptr<VideoSystem> VideoSystem::Create(VideoKind kind, const VideoOptions& options, std::string* error) {
  switch (kind) {
    case VideoKind::Null: return std::make_unique<NullVideo>(options);
    case VideoKind::Offscreen: return OffscreenVideo::Create(options, error);
    case VideoKind::Window: return WindowVideo::Create(options, error);
  }
  return nullptr;
}

void FitSizeToArea(int& w, int& h, int areaW, int areaH) {
  if (w <= 0 || h <= 0 || areaW <= 0 || areaH <= 0) return;
  if (w <= areaW && h <= areaH) return;
  // The tighter side sets the scale: 540 x 960 in 1000 x 720 gives min(1.85, 0.75), so 405 x 720.
  const double s = std::min(static_cast<double>(areaW) / w, static_cast<double>(areaH) / h);
  // The lower bound keeps a very thin shape from rounding to 0.
  w = std::clamp(static_cast<int>(std::lround(w * s)), 1, areaW);
  h = std::clamp(static_cast<int>(std::lround(h * s)), 1, areaH);
}

}  // namespace gf::video
