#include "platform/video/video_system.hpp"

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

}  // namespace gf::video
