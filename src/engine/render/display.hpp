// Display: the open video backend wired into the frame loop (input in, pictures out).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/video/video_system.hpp"

namespace gf {

class Display {
 public:
  Display() = default;
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // The one open display, or nothing.
  static Display* current() { return current_; }

  // Starts a backend and takes over World's pollInput and render steps.
  bool Open(video::VideoKind kind, const video::VideoOptions& options, std::string* error = nullptr);
  // Gives the steps back and closes the backend.
  void Close();

  video::VideoSystem* video() { return video_.get(); }
  // The player closed the window.
  bool quitRequested() const { return quit_; }
  // Real seconds the next frame stands for.
  double NextFrameSeconds() { return video_ ? video_->NextFrameSeconds() : 1.0 / 60; }
  // PNG of the last drawn frame; false on the null backend or a write failure.
  bool SaveScreenshot(const std::string& pngPath);

  // Frame steps, set as World's hooks by Open.
  void PollInput();
  void Render();

  // Frames drawn and presented, and frames skipped because nothing on screen changed.
  int64_t framesDrawn() const { return framesDrawn_; }
  int64_t framesSkipped() const { return framesSkipped_; }

 private:
  void UpdateScreen();

  static inline Display* current_ = nullptr;
  std::unique_ptr<video::VideoSystem> video_;
  std::vector<video::VideoEvent> events_;
  bool quit_ = false;
  int64_t framesDrawn_ = 0;
  int64_t framesSkipped_ = 0;
};

}  // namespace gf
