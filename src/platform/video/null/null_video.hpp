// The null backend: no output at all and a fixed, deterministic frame length.
#pragma once
#include "platform/video/video_system.hpp"

namespace gf::video {

class NullVideo : public VideoSystem {
 public:
  explicit NullVideo(const VideoOptions& o) : width_(o.width), height_(o.height), step_(o.fixedStep) {}
  VideoKind kind() const override { return VideoKind::Null; }
  void PollEvents(std::vector<VideoEvent>&) override {}
  int drawableWidth() const override { return width_; }
  int drawableHeight() const override { return height_; }
  float dpiScale() const override { return 1.f; }
  Renderer* renderer() override { return nullptr; }
  void Present() override {}
  double NextFrameSeconds() override { return step_; }

 private:
  int width_, height_;
  double step_;
};

}  // namespace gf::video
