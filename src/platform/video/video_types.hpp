// Plain pixel-space types shared by the video backends (no engine types down here).
#pragma once

namespace gf::video {

// A rectangle in output pixels, origin top-left, y down (SDL's convention).
struct PxRect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct PxPoint {
  float x = 0, y = 0;
};

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

// One corner of a textured triangle: output pixel position, texture coordinate 0..1, colour.
struct Vertex {
  PxPoint pos;
  PxPoint uv;
  Rgba color;
};

}  // namespace gf::video
