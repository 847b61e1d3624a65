// Showing part of a window's back buffer (GLX_MESA_copy_sub_buffer) on a software rasteriser,
// where a full swap costs a window of pixels a frame. Kept apart: Xlib's names clash with ours.
#pragma once
#include <SDL2/SDL.h>

namespace gf::video {

// True when the current OpenGL context draws with Mesa's software rasteriser (llvmpipe or
// softpipe), where filling pixels and holding draws are what cost; never on a GPU.
bool DrawsOnSoftwareRasteriser();

class GlxSubPresent {
 public:
  // Ready when renderer draws with OpenGL under GLX on llvmpipe or softpipe and the extension is
  // there; otherwise not, and Copy must not be called.
  explicit GlxSubPresent(SDL_Renderer* renderer);
  bool ready() const { return copy_ != nullptr; }
  // Flushes what was drawn and copies the box (top-left origin, within the back buffer of
  // height backHeight) to the window. The back buffer keeps its pixels.
  void Copy(const SDL_Rect& box, int backHeight) const;
  // An X error from a copy (the window resized under it) since the last call: the window may
  // be missing that frame's change.
  static bool TakeFailure();

 private:
  using CopyFn = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  using DisplayFn = void* (*)();
  using DrawableFn = unsigned long (*)();
  using FlushFn = void (*)();
  CopyFn copy_ = nullptr;
  DisplayFn display_ = nullptr;
  DrawableFn drawable_ = nullptr;
  FlushFn flush_ = nullptr;
};

}  // namespace gf::video
