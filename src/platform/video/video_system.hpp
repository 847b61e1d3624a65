// The video backend: output surface, events from the outside and the length of each frame.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/video/renderer.hpp"
#include "platform/video/video_event.hpp"

namespace gf::video {

enum class VideoKind { Null, Offscreen, Window };

struct VideoOptions {
  int width = 540, height = 960;  // window size in screen units (portrait phone shape)
  bool vsync = true;
  bool resizable = true;
  std::string title = "Gemfall";
  double fixedStep = 1.0 / 60;  // frame length of the null and offscreen backends
  bool keepFrames = false;      // window: keep a copy of each frame for a screenshot
  std::string artCacheDir;      // where rasterised pictures are kept between runs; empty: nowhere
};

// Where a window sits on the desktop, in screen units; maximized windows keep no size of their own.
struct WindowPlacement {
  int x = 0, y = 0, w = 0, h = 0;
  bool maximized = false;
};

// The largest size of the same shape as w x h that fits an area, never larger than w x h.
void FitSizeToArea(int& w, int& h, int areaW, int areaH);

class VideoSystem {
 public:
  virtual ~VideoSystem() = default;

  // Makes a backend; nothing (with the reason in error) when it cannot start.
  static std::unique_ptr<VideoSystem> Create(VideoKind kind, const VideoOptions& options, std::string* error = nullptr);

  virtual VideoKind kind() const = 0;
  // Appends every event since the last call.
  virtual void PollEvents(std::vector<VideoEvent>& out) = 0;
  // Drawable size in pixels and its ratio to the window's logical size.
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  virtual float dpiScale() const = 0;
  // Every backend has one; the null backend's takes every draw and shows nothing.
  virtual Renderer* renderer() = 0;
  // Whether this frame is drawn at all. Always for what a player sees; the null backend,
  // whose pictures go nowhere, draws a steady sample of frames so headless runs keep the
  // drawing code exercised at a fraction of its cost.
  virtual bool FrameWanted() { return true; }
  // Shows the frame drawn since the last call.
  virtual void Present() = 0;
  // In place of Present when nothing changed: waits as long as a present would (until the
  // next refresh), returning early when input arrives, so idle frames cost next to nothing.
  virtual void Idle() {}
  // Real seconds the next frame stands for: fixed for null and offscreen, measured for a window.
  virtual double NextFrameSeconds() = 0;
  virtual void ToggleFullscreen() {}
  // A window keeps a copy of each frame it shows while on, exact to the pixel with any web
  // page drawn over it. Off by default: the copy costs a read-back per frame, so without it a
  // window saves its last frame by drawing it again, the page over it left out.
  virtual void SetKeepFrames(bool) {}
  virtual bool keepFrames() const { return true; }
  // A window's place on the desktop: read to remember it, set to restore it. Setting refuses a
  // place on no current display and shrinks a size larger than the display's usable area.
  virtual bool GetPlacement(WindowPlacement&) const { return false; }
  virtual bool SetPlacement(const WindowPlacement&) { return false; }
};

}  // namespace gf::video
