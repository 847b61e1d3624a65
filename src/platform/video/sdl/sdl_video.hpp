// The SDL backends: offscreen (software renderer into a memory surface) and the window.
#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/video/sdl/sdl_renderer.hpp"
#include "platform/video/sdl/sdl_web_view_layer.hpp"
#include "platform/video/video_system.hpp"

namespace gf::video {

// Draws exactly what the window would, into memory, with no display at all.
class OffscreenVideo : public VideoSystem {
 public:
  static std::unique_ptr<OffscreenVideo> Create(const VideoOptions& o, std::string* error);
  VideoKind kind() const override { return VideoKind::Offscreen; }
  void PollEvents(std::vector<VideoEvent>&) override {}
  int drawableWidth() const override { return width_; }
  int drawableHeight() const override { return height_; }
  float dpiScale() const override { return 1.f; }
  Renderer* renderer() override { return renderer_.get(); }
  void Present() override {
    webViews_.Draw(renderer_->sdl());
    SDL_RenderPresent(renderer_->sdl());
  }
  double NextFrameSeconds() override { return step_; }

 private:
  OffscreenVideo() = default;
  std::unique_ptr<SdlRenderer> renderer_;
  SdlWebViewLayer webViews_;
  int width_ = 0, height_ = 0;
  double step_ = 1.0 / 60;
};

// A resizable, HiDPI-aware window; F11 toggles fullscreen; touch fingers drive the pointer.
class WindowVideo : public VideoSystem {
 public:
  static std::unique_ptr<WindowVideo> Create(const VideoOptions& o, std::string* error);
  ~WindowVideo() override;
  VideoKind kind() const override { return VideoKind::Window; }
  void PollEvents(std::vector<VideoEvent>& out) override;
  int drawableWidth() const override;
  int drawableHeight() const override;
  float dpiScale() const override;
  Renderer* renderer() override { return renderer_.get(); }
  void Present() override;
  void Idle() override;
  double NextFrameSeconds() override;
  void ToggleFullscreen() override;
  void SetKeepFrames(bool on) override { keepFrames_ = on; }
  bool keepFrames() const override { return keepFrames_; }
  bool GetPlacement(WindowPlacement& out) const override;
  bool SetPlacement(const WindowPlacement& p) override;

  // One SDL event turned into ours (also used to feed synthetic events in tests).
  void Translate(const SDL_Event& e, std::vector<VideoEvent>& out);
  SDL_Window* sdlWindow() const { return window_; }

 private:
  WindowVideo() = default;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  SdlWebViewLayer webViews_;
  bool vsync_ = false;
  bool keepFrames_ = false;
  double step_ = 1.0 / 60;
  Uint64 lastTick_ = 0;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
};

}  // namespace gf::video
