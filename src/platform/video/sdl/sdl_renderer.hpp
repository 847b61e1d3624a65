// Renderer over an SDL_Renderer (GPU, or software into a window or a memory surface).
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/video/renderer.hpp"

namespace gf::video {

class SdlTexture : public Texture {
 public:
  SdlTexture(SDL_Texture* t, int w, int h) : tex_(t), w_(w), h_(h) {}
  ~SdlTexture() override;
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;
  int width() const override { return w_; }
  int height() const override { return h_; }
  SDL_Texture* sdl() const { return tex_; }

 private:
  SDL_Texture* tex_;
  int w_, h_;
};

// The raster size an SVG is drawn at for a wanted pixel size: the next step of a quarter-octave
// ladder, so a picture that grows and shrinks in a tween is not rasterised again every frame.
int RasterStep(int pixels);

class SdlRenderer : public Renderer {
 public:
  // Takes the renderer over; surface, when given, is the offscreen target it draws into.
  SdlRenderer(SDL_Renderer* r, SDL_Surface* surface);
  ~SdlRenderer() override;

  int outputWidth() const override;
  int outputHeight() const override;
  void Clear(Rgba color) override;
  std::shared_ptr<Texture> Image(const std::string& basePath, int pixelWidth, int pixelHeight) override;
  std::shared_ptr<Texture> Text(FontFace face, int pixelSize, std::string_view utf8) override;
  PxPoint MeasureText(FontFace face, int pixelSize, std::string_view utf8) override;
  int LineHeight(FontFace face, int pixelSize) override;
  void DrawImage(const Texture& texture, const PxRect& src, const PxRect& dst, float angle, PxPoint pivot, bool flipX,
                 bool flipY, Rgba tint) override;
  void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) override;
  void FillRect(const PxRect& rect, Rgba color) override;
  void SetClip(const PxRect* rect) override;
  void BeginFrame() override;
  void EndFrame() override;
  bool SaveLastFrame(const std::string& pngPath) override;

  // Window backend: copies the finished frame before it is shown (reading after is undefined).
  void KeepFrame();
  SDL_Renderer* sdl() const { return r_; }
  size_t cachedPictures() const { return images_.size(); }
  size_t cachedTexts() const { return texts_.size(); }
  size_t rasterisations() const { return rasterisations_; }

 private:
  struct Cached {
    std::shared_ptr<SdlTexture> tex;  // null: the file did not load (not retried every frame)
    int64_t lastUsed = 0;
  };
  struct SvgInfo {
    bool isSvg = false;
    bool ok = false;
    std::string file;
    int naturalW = 0, naturalH = 0;
  };
  const SvgInfo& Probe(const std::string& basePath);
  std::shared_ptr<SdlTexture> FromSurface(SDL_Surface* s);
  TTF_Font* Font(FontFace face, int pixelSize);
  void Evict();

  SDL_Renderer* r_;
  SDL_Surface* target_;  // offscreen only
  SDL_Surface* kept_ = nullptr;
  int64_t frame_ = 0;
  size_t rasterisations_ = 0;
  std::unordered_map<std::string, SvgInfo> probes_;
  std::unordered_map<std::string, Cached> images_;
  std::unordered_map<std::string, Cached> texts_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::map<int, std::string> fontFiles_;
  bool ttfReady_ = false;
};

}  // namespace gf::video
