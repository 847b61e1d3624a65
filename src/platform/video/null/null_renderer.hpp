// The null backend's renderer: takes every draw and puts nothing anywhere, so headless runs
// build and draw the same scenes a window does, without pictures, fonts or pixels.
#pragma once
#include "platform/video/renderer.hpp"

namespace gf::video {

// A picture of a size and no pixels.
class NullTexture : public Texture {
 public:
  NullTexture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_, h_;
};

class NullRenderer : public Renderer {
 public:
  NullRenderer(int width, int height) : width_(width), height_(height) {}

  int outputWidth() const override { return width_; }
  int outputHeight() const override { return height_; }
  void Clear(Rgba) override { ++draws_; }
  // Every picture exists and has the size it is asked for: no file is read.
  std::shared_ptr<Texture> Image(const std::string& basePath, int pixelWidth, int pixelHeight) override;
  std::shared_ptr<Texture> Text(FontFace face, int pixelSize, std::string_view utf8) override;
  // A fixed advance per character, so layout (wrapping, carets) still has sizes to work with.
  PxPoint MeasureText(FontFace face, int pixelSize, std::string_view utf8) override;
  int LineHeight(FontFace face, int pixelSize) override;
  void DrawImage(const Texture&, const PxRect&, const PxRect&, float, PxPoint, bool, bool, Rgba) override { ++draws_; }
  void DrawTriangles(const Texture*, const std::vector<Vertex>& vertices) override {
    if (vertices.size() >= 3) ++draws_;
  }
  void FillRect(const PxRect&, Rgba) override { ++draws_; }
  void SetClip(const PxRect*) override {}
  void BeginFrame() override { draws_ = 0; }
  // Nothing is ever shown, so nothing needs presenting.
  bool EndFrame() override {
    stats_ = {};
    stats_.draws = draws_;
    return false;
  }
  FrameStats lastFrameStats() const override { return stats_; }
  bool SaveLastFrame(const std::string&) override { return false; }

 private:
  int width_, height_;
  int draws_ = 0;
  FrameStats stats_;
};

}  // namespace gf::video
