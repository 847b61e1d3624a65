// Renderer over an SDL_Renderer (GPU, or software into a window or a memory surface).
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/video/renderer.hpp"
#include "platform/video/sdl/art_disk_cache.hpp"
#include "platform/video/sdl/glx_sub_present.hpp"

namespace gf::video {

class SdlTexture : public Texture, public std::enable_shared_from_this<SdlTexture> {
 public:
  SdlTexture(SDL_Texture* t, int w, int h) : tex_(t), w_(w), h_(h), serial_(++lastSerial_) {}
  ~SdlTexture() override;
  SdlTexture(const SdlTexture&) = delete;
  SdlTexture& operator=(const SdlTexture&) = delete;
  int width() const override { return w_; }
  int height() const override { return h_; }
  SDL_Texture* sdl() const { return tex_; }
  // Never reused, unlike an address: two frames drew the same picture when their serials match.
  uint64_t serial() const { return serial_; }

 private:
  SDL_Texture* tex_;
  int w_, h_;
  uint64_t serial_;
  static inline uint64_t lastSerial_ = 0;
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
  bool EndFrame() override;
  void Invalidate() override { invalid_ = true; }
  FrameStats lastFrameStats() const override { return stats_; }
  bool SaveLastFrame(const std::string& pngPath) override;

  // Off: every frame is drawn whole, as if nothing were ever the same (for measuring).
  void SetReuse(bool on) { reuse_ = on; }
  // On an OpenGL renderer, the draws so far are finished (drawn by the driver) after this many
  // changes of texture (0: only at the end of the frame). Mesa's software rasteriser keeps a
  // copy of its whole sampler state (~60 KiB) for each change until the draws are rasterised,
  // and merely flushed parts pile up while its threads catch up, so a frame drawn whole with a
  // hundred pictures held several MiB at once; finished in parts it holds a fraction, and the
  // pixels are the same (same draws, same order).
  void SetTextureChangesPerFlush(int n) { changesPerFlush_ = finish_ ? std::max(n, 0) : 0; }
  int textureChangesPerFlush() const { return changesPerFlush_; }
  // Asked at EndFrame when the frame matches the one on screen: true draws and presents it
  // anyway, for what the backend draws over it after (a web page that changed on its own).
  std::function<bool()> overlayChanged;
  // Where rasterised SVGs are kept between runs; empty keeps them in memory only.
  void SetArtCacheDir(std::string dir) { disk_ = ArtDiskCache(std::move(dir)); }

  // Window backend: copies the finished frame before it is shown (reading after is undefined).
  // Without a kept copy, SaveLastFrame draws the frame on screen again into a texture and
  // reads that, so a window pays for a picture only when one is asked for.
  void KeepFrame();
  // Window backend, on a software rasteriser under GLX with GLX_MESA_copy_sub_buffer: the back
  // buffer is never swapped, only copied to the window where the frame changed, so it keeps the
  // picture on screen and a frame where little changed is drawn and shown only there (a full
  // swap, or a kept copy shown whole, costs a software rasteriser a window of pixels a frame).
  // False (and nothing changes) where that is not on offer.
  bool UseKeptBackBuffer();
  bool keptBackBuffer() const { return sub_ != nullptr; }
  // Shows the drawn frame: with a kept back buffer, copies the changed area to the window and
  // returns true; otherwise returns false and the caller presents as usual.
  bool PresentKept();
  // Something other than this renderer drew into the back buffer (a web page over the frame):
  // the next frame is drawn whole.
  void BackBufferTouched() {
    backValid_ = false;
    presentArea_ = {0, 0, outW_, outH_};
  }
  SDL_Renderer* sdl() const { return r_; }
  size_t cachedPictures() const { return images_.size(); }
  size_t cachedTexts() const { return texts_.size(); }
  size_t openFonts() const { return fonts_.size(); }
  size_t rasterisations() const { return rasterisations_; }
  size_t textsMade() const { return textsMade_; }
  size_t diskLoads() const { return diskLoads_; }

 private:
  struct Cached {
    std::shared_ptr<SdlTexture> tex;  // null: the file did not load (not retried every frame)
    int64_t lastUsed = 0;
  };
  struct SvgInfo {
    bool isSvg = false;
    bool ok = false;
    std::string file;
    double naturalW = 0, naturalH = 0;
    uint64_t content = 0;  // hash of the file, naming its rasters on disk
    std::vector<std::string> keys;  // rasters of it in images_, for drawing scaled mid-tween
  };
  // One recorded draw; done at EndFrame unless the frame equals the one on screen.
  struct Command {
    enum class Kind : uint8_t { Clear, Copy, Geometry, Fill };
    Kind kind = Kind::Clear;
    bool clipped = false;
    int flip = 0;
    std::shared_ptr<const SdlTexture> tex;
    SDL_Rect src{}, clip{};
    SDL_FRect dst{};
    float angle = 0;
    SDL_FPoint pivot{};
    SDL_Color color{};
    uint32_t first = 0, count = 0;  // Geometry: its vertices in the frame's vertex list
    SDL_Rect bounds{};              // output pixels it may touch (within its clip)
  };
  struct Frame {
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
    int width = 0, height = 0;
    void Clear() {
      commands.clear();
      vertices.clear();
    }
  };
  static bool Same(const Command& a, const Frame& fa, const Command& b, const Frame& fb);
  Command& Record(Command::Kind kind);
  bool Outside(float x0, float y0, float x1, float y1) const;
  // Does commands [from, to); with area, only what touches it, cut to it.
  void Run(const Frame& f, size_t from, size_t to, const SDL_Rect* area = nullptr);
  void SetBounds(Command& c, float x0, float y0, float x1, float y1) const;
  // Redraws the damaged area into the current target (the kept back buffer or the kept copy).
  void DrawDamageHere(int changed, const SDL_Rect& damage);
  bool DrawDamage(int changed, const SDL_Rect& damage);
  bool ToScreenTexture();
  bool BuildLayer(size_t commands);
  // The alpha byte of a dark, even wash over the whole output, else 0 (see EndFrame).
  static int DarkWash(const Command& c, const Frame& f);
  SDL_Surface* RedrawShown();

  SvgInfo& Probe(const std::string& basePath);
  std::shared_ptr<SdlTexture> FromSurface(SDL_Surface* s);
  std::shared_ptr<SdlTexture> Rasterise(SvgInfo& info, int w, int h, int mode);
  TTF_Font* Font(FontFace face, int pixelSize);
  void Evict();

  SDL_Renderer* r_;
  SDL_Surface* target_;  // offscreen only
  void (*finish_)() = nullptr;  // glFinish, on Mesa's software rasteriser
  int changesPerFlush_ = 0;
  SDL_Surface* kept_ = nullptr;
  int64_t keptOf_ = -1;   // shownAt_ of the frame kept_ holds
  int64_t shownAt_ = -1;  // frame_ when shown_ was last drawn
  int64_t frame_ = 0;
  size_t rasterisations_ = 0;
  size_t textsMade_ = 0;
  size_t diskLoads_ = 0;
  ArtDiskCache disk_;
  // Exact sizes pictures were asked for, by the frame last asked: a size asked for two frames
  // running has settled and gets its own raster; one that changes every frame is a tween.
  std::unordered_map<std::string, int64_t> asked_;
  Frame rec_{}, shown_{};  // being recorded, and on screen
  SDL_Rect clip_{};
  int outW_ = 0, outH_ = 0;  // output size at the frame's start
  bool clipped_ = false;
  bool invalid_ = true;
  bool reuse_ = true;
  FrameStats stats_;
  // The lower part of the picture that stayed the same frame after frame, drawn once.
  SDL_Texture* layer_ = nullptr;
  int layerW_ = 0, layerH_ = 0;
  bool layerInPlace_ = false;  // a picture taken from the kept back buffer, not a drawing target
  size_t drawnInPlace_ = 0;    // commands of this frame a layer built in place drew already
  size_t layerLength_ = 0;   // commands it holds; 0 = none
  size_t lastCommon_ = 0;    // commands the last frame shared with the one before
  int64_t layerBuiltAt_ = 0;
  int layerPatience_ = 2;    // frames a prefix must hold before it is cached; grows on churn
  // The frame on screen drew the changing wash at this command as the cached layer darkened
  // (not quite its picture), so no frame is taken as equal to it from there on; -1: none.
  int64_t tintedAt_ = -1;
  // On a renderer that scissors exactly (not the software one, whose clipped stretches sample
  // differently), a frame where little changed is drawn into a kept copy of the screen only
  // where it changed, and the copy shown whole.
  SDL_Texture* screen_ = nullptr;
  bool screenValid_ = false;  // screen_ holds the picture on screen
  bool exactClip_ = false;
  // The kept back buffer (see UseKeptBackBuffer): the partial present, the area the drawn frame
  // changed, whether the back buffer holds the picture on screen, and frames swapped whole at
  // the current size (after a resize the window system's buffer follows a frame or two late).
  std::unique_ptr<GlxSubPresent> sub_;
  SDL_Rect presentArea_{};
  bool backValid_ = false;
  int steadyW_ = 0, steadyH_ = 0, steadyFrames_ = 0;
  std::unordered_map<std::string, SvgInfo> probes_;
  std::unordered_map<std::string, Cached> images_;
  std::unordered_map<std::string, Cached> texts_;
  // The pixel size each text (by face) was last made at, and when: a text made at a new size
  // while the last one was drawn until just before is a tween under way.
  struct TextStep {
    int pixelSize = 0;
    int64_t madeAt = 0;
  };
  std::unordered_map<std::string, TextStep> textSteps_;
  struct OpenFont {
    TTF_Font* font = nullptr;  // null: the face did not open (not retried every frame)
    int64_t lastUsed = 0;
  };
  // By face and pixel size; a size a tween passed through is closed again soon after.
  std::map<std::pair<int, int>, OpenFont> fonts_;
  std::map<int, std::string> fontFiles_;
  bool ttfReady_ = false;
};

}  // namespace gf::video
