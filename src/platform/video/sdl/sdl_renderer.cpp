#include "platform/video/sdl/sdl_renderer.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace gf::video {
namespace {

constexpr int64_t kUnusedPictureFrames = 600;  // pictures not drawn for ~10 s are let go
constexpr int64_t kUnusedTextFrames = 60;      // texts change often (scores, clocks): ~1 s
constexpr int kMaxRaster = 4096;

Uint8 Byte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

bool FileExists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

SdlTexture::~SdlTexture() {
  if (tex_) SDL_DestroyTexture(tex_);
}

int RasterStep(int pixels) {
  if (pixels <= 4) return 4;
  if (pixels >= kMaxRaster) return kMaxRaster;
  int k = int(std::ceil(4.0 * std::log2(double(pixels)) - 1e-9));
  int step = int(std::ceil(std::pow(2.0, k / 4.0) - 1e-9));
  return std::clamp(std::max(step, pixels), 4, kMaxRaster);
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* surface) : r_(r), target_(surface) {
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  IMG_Init(IMG_INIT_PNG);
  ttfReady_ = TTF_Init() == 0;
}

SdlRenderer::~SdlRenderer() {
  images_.clear();
  texts_.clear();
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
  if (kept_) SDL_FreeSurface(kept_);
  SDL_DestroyRenderer(r_);
  if (target_) SDL_FreeSurface(target_);
}

int SdlRenderer::outputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  return w;
}

int SdlRenderer::outputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  return h;
}

void SdlRenderer::Clear(Rgba c) {
  SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderClear(r_);
}

std::shared_ptr<SdlTexture> SdlRenderer::FromSurface(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return std::make_shared<SdlTexture>(t, w, h);
}

const SdlRenderer::SvgInfo& SdlRenderer::Probe(const std::string& basePath) {
  auto it = probes_.find(basePath);
  if (it != probes_.end()) return it->second;
  SvgInfo info;
  if (FileExists(basePath + ".svg")) {
    info.isSvg = true;
    info.file = basePath + ".svg";
    // The natural size tells which side decides the raster scale.
    if (SDL_RWops* rw = SDL_RWFromFile(info.file.c_str(), "rb")) {
      if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 0, 0)) {
        info.ok = s->w > 0 && s->h > 0;
        info.naturalW = s->w;
        info.naturalH = s->h;
        SDL_FreeSurface(s);
      }
      SDL_RWclose(rw);
    }
  } else if (FileExists(basePath + ".png")) {
    info.file = basePath + ".png";
    info.ok = true;
  }
  return probes_.emplace(basePath, info).first->second;
}

std::shared_ptr<Texture> SdlRenderer::Image(const std::string& basePath, int pixelWidth, int pixelHeight) {
  const SvgInfo& info = Probe(basePath);
  if (!info.ok) return nullptr;
  std::string key = basePath;
  int rasterW = 0, rasterH = 0;
  if (info.isSvg) {
    // Rasterise by the side that needs the larger scale, so neither side is blurred.
    double sx = double(std::max(pixelWidth, 1)) / info.naturalW;
    double sy = double(std::max(pixelHeight, 1)) / info.naturalH;
    if (sx >= sy) rasterW = RasterStep(std::max(pixelWidth, 1));
    else rasterH = RasterStep(std::max(pixelHeight, 1));
    key.append("|").append(std::to_string(rasterW)).append("x").append(std::to_string(rasterH));
  }
  auto& slot = images_[key];
  slot.lastUsed = frame_;
  if (slot.tex) return slot.tex;
  SDL_Surface* s = nullptr;
  if (info.isSvg) {
    if (SDL_RWops* rw = SDL_RWFromFile(info.file.c_str(), "rb")) {
      s = IMG_LoadSizedSVG_RW(rw, rasterW, rasterH);
      SDL_RWclose(rw);
    }
  } else {
    s = IMG_Load(info.file.c_str());
  }
  ++rasterisations_;
  slot.tex = FromSurface(s);
  return slot.tex;
}

TTF_Font* SdlRenderer::Font(FontFace face, int pixelSize) {
  if (!ttfReady_) return nullptr;
  auto key = std::make_pair(int(face), pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  auto file = fontFiles_.find(int(face));
  if (file == fontFiles_.end()) file = fontFiles_.emplace(int(face), FindFontFile(face)).first;
  TTF_Font* f = file->second.empty() ? nullptr : TTF_OpenFont(file->second.c_str(), pixelSize);
  fonts_[key] = f;
  return f;
}

std::shared_ptr<Texture> SdlRenderer::Text(FontFace face, int pixelSize, std::string_view utf8) {
  if (utf8.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 1024);
  std::string key = std::to_string(int(face));
  key.append("|").append(std::to_string(pixelSize)).append("|").append(utf8);
  auto& slot = texts_[key];
  slot.lastUsed = frame_;
  if (slot.tex) return slot.tex;
  TTF_Font* f = Font(face, pixelSize);
  if (!f) return nullptr;
  std::string text(utf8);
  slot.tex = FromSurface(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
  return slot.tex;
}

PxPoint SdlRenderer::MeasureText(FontFace face, int pixelSize, std::string_view utf8) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  TTF_Font* f = Font(face, pixelSize);
  if (!f) return {};
  if (utf8.empty()) return {0, float(TTF_FontHeight(f))};
  int w = 0, h = 0;
  std::string text(utf8);
  TTF_SizeUTF8(f, text.c_str(), &w, &h);
  return {float(w), float(h)};
}

int SdlRenderer::LineHeight(FontFace face, int pixelSize) {
  TTF_Font* f = Font(face, std::clamp(pixelSize, 1, 1024));
  return f ? TTF_FontLineSkip(f) : pixelSize;
}

void SdlRenderer::DrawImage(const Texture& texture, const PxRect& src, const PxRect& dst, float angle, PxPoint pivot,
                            bool flipX, bool flipY, Rgba tint) {
  SDL_Texture* t = static_cast<const SdlTexture&>(texture).sdl();
  SDL_SetTextureColorMod(t, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(t, Byte(tint.a));
  SDL_Rect s{int(std::floor(src.x + 0.5f)), int(std::floor(src.y + 0.5f)), int(std::floor(src.w + 0.5f)),
             int(std::floor(src.h + 0.5f))};
  if (s.w <= 0 || s.h <= 0) return;
  SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
  SDL_FPoint c{pivot.x, pivot.y};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(r_, t, &s, &d, angle, &c, SDL_RendererFlip(flip));
}

void SdlRenderer::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) {
  if (vertices.size() < 3) return;
  std::vector<SDL_Vertex> v(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& s = vertices[i];
    v[i].position = {s.pos.x, s.pos.y};
    v[i].tex_coord = {s.uv.x, s.uv.y};
    v[i].color = {Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a)};
  }
  SDL_Texture* t = texture ? static_cast<const SdlTexture*>(texture)->sdl() : nullptr;
  SDL_RenderGeometry(r_, t, v.data(), int(v.size() - v.size() % 3), nullptr, 0);
}

void SdlRenderer::FillRect(const PxRect& rect, Rgba c) {
  SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderFillRectF(r_, &r);
}

void SdlRenderer::SetClip(const PxRect* rect) {
  if (!rect) {
    SDL_RenderSetClipRect(r_, nullptr);
    return;
  }
  SDL_Rect r{int(std::floor(rect->x)), int(std::floor(rect->y)), int(std::ceil(rect->w)), int(std::ceil(rect->h))};
  SDL_RenderSetClipRect(r_, &r);
}

void SdlRenderer::BeginFrame() { ++frame_; }

void SdlRenderer::EndFrame() {
  if (frame_ % 60 == 0) Evict();
}

void SdlRenderer::Evict() {
  auto old = [&](auto& map, int64_t frames) {
    for (auto it = map.begin(); it != map.end();)
      it = (frame_ - it->second.lastUsed > frames) ? map.erase(it) : std::next(it);
  };
  old(images_, kUnusedPictureFrames);
  old(texts_, kUnusedTextFrames);
}

void SdlRenderer::KeepFrame() {
  int w = outputWidth(), h = outputHeight();
  if (!kept_ || kept_->w != w || kept_->h != h) {
    if (kept_) SDL_FreeSurface(kept_);
    kept_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (kept_) SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, kept_->pixels, kept_->pitch);
}

bool SdlRenderer::SaveLastFrame(const std::string& pngPath) {
  SDL_Surface* s = target_ ? target_ : kept_;
  if (!s) return false;
  return IMG_SavePNG(s, pngPath.c_str()) == 0;
}

}  // namespace gf::video
