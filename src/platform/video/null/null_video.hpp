// The null backend: no output at all and a fixed, deterministic frame length.
#pragma once
#include <cstdint>

#include "platform/video/null/null_renderer.hpp"
#include "platform/video/video_system.hpp"

namespace gf::video {

class NullVideo : public VideoSystem {
 public:
  explicit NullVideo(const VideoOptions& o)
      : width_(o.width), height_(o.height), step_(o.fixedStep), renderer_(o.width, o.height) {}
  VideoKind kind() const override { return VideoKind::Null; }
  void PollEvents(std::vector<VideoEvent>&) override {}
  int drawableWidth() const override { return width_; }
  int drawableHeight() const override { return height_; }
  float dpiScale() const override { return 1.f; }
  Renderer* renderer() override { return &renderer_; }
  bool FrameWanted() override { return frames_++ % kDrawEvery == 0; }
  void Present() override {}
  double NextFrameSeconds() override { return step_; }

 private:
  int width_, height_;
  double step_;
  NullRenderer renderer_;
  // One frame in this many is drawn: bots and level sweeps run thousands of frames a second.
  static constexpr int64_t kDrawEvery = 4;
  int64_t frames_ = 0;
};

}  // namespace gf::video
