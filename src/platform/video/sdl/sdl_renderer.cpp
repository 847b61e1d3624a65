#include "platform/video/sdl/sdl_renderer.hpp"

#include "platform/video/sdl/image_library.hpp"
#include "platform/video/svg_size.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gf::video {
namespace {

constexpr int64_t kUnusedPictureFrames = 600;  // pictures not drawn for ~10 s are let go
constexpr int64_t kUnusedTextFrames = 60;      // texts change often (scores, clocks): ~1 s
constexpr int kMaxRaster = 4096;
// Mid-tween, a raster on disk up to six quarter-octave steps (2.8 times) larger than wanted is
// drawn rather than a new one made; much smaller than its raster, a picture loses fine detail.
constexpr int kDiskStepsUp = 6;
// About 1 MiB of sampler state copies at a time in Mesa's software rasteriser; the few waits in
// a frame drawn whole cost no processor time (the rasteriser's threads draw meanwhile).
constexpr int kTextureChangesPerFlush = 16;

Uint8 Byte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

bool FileExists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return in ? out.str() : std::string();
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
  SDL_RendererInfo info{};
  exactClip_ = SDL_GetRendererInfo(r_, &info) == 0 && info.name && std::strcmp(info.name, "software") != 0 &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // Only Mesa's software rasteriser keeps a copy of its sampler state per texture change until
  // it draws; on a GPU a wait inside the frame would only stall it.
  if (info.name && std::strncmp(info.name, "opengl", 6) == 0 && DrawsOnSoftwareRasteriser()) {
    finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    SetTextureChangesPerFlush(kTextureChangesPerFlush);
  }
  ttfReady_ = TTF_Init() == 0;
}

SdlRenderer::~SdlRenderer() {
  images_.clear();
  texts_.clear();
  for (auto& [k, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
  if (kept_) SDL_FreeSurface(kept_);
  rec_.Clear();
  shown_.Clear();
  if (layer_) SDL_DestroyTexture(layer_);
  if (screen_) SDL_DestroyTexture(screen_);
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

std::shared_ptr<SdlTexture> SdlRenderer::FromSurface(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return std::make_shared<SdlTexture>(t, w, h);
}

SdlRenderer::SvgInfo& SdlRenderer::Probe(const std::string& basePath) {
  auto it = probes_.find(basePath);
  if (it != probes_.end()) return it->second;
  SvgInfo info;
  if (FileExists(basePath + ".svg")) {
    info.isSvg = true;
    info.file = basePath + ".svg";
    std::string text = ReadFile(info.file);
    info.content = ContentHash(text) ^ uint64_t(text.size());
    // The natural size tells which side decides the raster scale; the root element states it.
    double w = 0, h = 0;
    if (!text.empty() && SvgNaturalSize(text, w, h)) {
      info.ok = true;
      info.naturalW = std::ceil(w);
      info.naturalH = std::ceil(h);
    } else if (SDL_RWops* rw = SdlImage() ? SDL_RWFromFile(info.file.c_str(), "rb") : nullptr) {
      if (SDL_Surface* s = SdlImage()->LoadSizedSVG_RW(rw, 0, 0)) {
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
  return probes_.emplace(basePath, std::move(info)).first->second;
}

std::shared_ptr<SdlTexture> SdlRenderer::Rasterise(SvgInfo& info, int w, int h, int mode) {
  if (SDL_Surface* s = disk_.Load(info.content, w, h, mode)) {
    ++diskLoads_;
    return FromSurface(s);
  }
  SDL_Surface* s = nullptr;
  if (SDL_RWops* rw = SdlImage() ? SDL_RWFromFile(info.file.c_str(), "rb") : nullptr) {
    s = SdlImage()->LoadSizedSVG_RW(rw, mode == 0 ? w : 0, mode == 0 ? 0 : h);
    SDL_RWclose(rw);
  }
  ++rasterisations_;
  if (s) disk_.Store(info.content, w, h, mode, s);  // the cache refuses a raster far from the size asked
  return FromSurface(s);
}

std::shared_ptr<Texture> SdlRenderer::Image(const std::string& basePath, int pixelWidth, int pixelHeight) {
  SvgInfo& info = Probe(basePath);
  if (!info.ok) return nullptr;
  if (!info.isSvg) {
    auto& slot = images_[basePath];
    slot.lastUsed = frame_;
    if (!slot.tex) {
      slot.tex = SdlImage() ? FromSurface(SdlImage()->Load(info.file.c_str())) : nullptr;
      ++rasterisations_;
    }
    return slot.tex;
  }
  // Rasterise by the side that needs the larger scale, so neither side is blurred; the other
  // side follows the picture's shape as the rasteriser makes it. One key per raster size, so a
  // squash that flips the driving side does not make a second copy.
  pixelWidth = std::max(pixelWidth, 1);
  pixelHeight = std::max(pixelHeight, 1);
  double sx = pixelWidth / info.naturalW, sy = pixelHeight / info.naturalH;
  const int mode = sx >= sy ? 0 : 1;
  // The raster of a step of the ladder on the side m drives, and its key.
  auto rasterOf = [&](int m, int step, int& w, int& h) {
    if (m == 0) {
      w = step;
      h = int(std::ceil(info.naturalH * float(float(w) / float(info.naturalW))));
    } else {
      h = step;
      w = int(std::ceil(info.naturalW * float(float(h) / float(info.naturalH))));
    }
    std::string k = basePath;
    k.append("|").append(std::to_string(w)).append("x").append(std::to_string(h));
    return k;
  };
  int rasterW = 0, rasterH = 0;
  std::string key = rasterOf(mode, RasterStep(mode == 0 ? pixelWidth : pixelHeight), rasterW, rasterH);
  auto found = images_.find(key);
  if (found != images_.end()) {
    found->second.lastUsed = frame_;
    return found->second.tex;
  }
  // A size that changes every frame is a tween under way: draw the nearest raster already made
  // (scaled), and make this size's own once the size holds still for a frame. A raster much
  // smaller than wanted is not stretched: a picture growing in from nothing is made anew.
  std::string asked = key;
  asked.append("|").append(std::to_string(pixelWidth)).append("x").append(std::to_string(pixelHeight));
  auto& last = asked_[asked];
  bool settled = last == frame_ - 1 || last == frame_;
  last = frame_;
  if (!settled) {
    Cached* best = nullptr;
    for (const auto& k : info.keys) {
      auto c = images_.find(k);
      if (c == images_.end() || !c->second.tex) continue;
      int have = mode == 0 ? c->second.tex->width() : c->second.tex->height();
      int want = mode == 0 ? rasterW : rasterH;
      if (have * 5 < want * 4) continue;
      int bestHave = !best ? 0 : mode == 0 ? best->tex->width() : best->tex->height();
      // The smallest that is big enough, else the biggest.
      if (!best || (have >= want && (bestHave < want || have < bestHave)) || (bestHave < want && have > bestHave))
        best = &c->second;
    }
    if (best) {
      best->lastUsed = frame_;
      return best->tex;
    }
    // None in memory: this size or a few steps up, a raster kept on disk by an earlier run serves
    // as well (drawn smaller, so still sharp), whichever side drove it (a uniform scale flips
    // sides as pixels round). A tween's frames fall on other sizes in every run, and rasterising
    // those would load the rasteriser and grow the cache in every session.
    for (int i = 0; i < 2 * kDiskStepsUp; ++i) {
      const int m = i % 2 == 0 ? mode : 1 - mode;
      int step = RasterStep(m == 0 ? pixelWidth : pixelHeight);
      for (int up = i / 2; up > 0 && step < kMaxRaster; --up) step = RasterStep(step + 1);
      int w = 0, h = 0;
      std::string near = rasterOf(m, step, w, h);
      if (SDL_Surface* kept = disk_.Load(info.content, w, h, m)) {
        ++diskLoads_;
        auto& slot = images_[near];
        slot.lastUsed = frame_;
        slot.tex = FromSurface(kept);
        if (std::find(info.keys.begin(), info.keys.end(), near) == info.keys.end()) info.keys.push_back(near);
        return slot.tex;
      }
    }
  }
  auto& slot = images_[key];
  slot.lastUsed = frame_;
  slot.tex = Rasterise(info, rasterW, rasterH, mode);
  if (std::find(info.keys.begin(), info.keys.end(), key) == info.keys.end()) info.keys.push_back(key);
  return slot.tex;
}

TTF_Font* SdlRenderer::Font(FontFace face, int pixelSize) {
  if (!ttfReady_) return nullptr;
  auto key = std::make_pair(int(face), pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  // A size of this face used up to a frame or two ago but not in this one, while a new size
  // opens, is a step of a tween (a title growing in asks for a new size every frame or few): it
  // is closed now rather than kept for a second, so a tween holds a size or two open, not
  // dozens. Reopened, a size draws the same glyphs.
  for (auto open = fonts_.lower_bound({int(face), 0}); open != fonts_.end() && open->first.first == int(face);) {
    if (open->second.lastUsed >= frame_ - 2 && open->second.lastUsed < frame_) {
      if (open->second.font) TTF_CloseFont(open->second.font);
      open = fonts_.erase(open);
    } else {
      ++open;
    }
  }
  auto file = fontFiles_.find(int(face));
  if (file == fontFiles_.end()) file = fontFiles_.emplace(int(face), FindFontFile(face)).first;
  TTF_Font* f = file->second.empty() ? nullptr : TTF_OpenFont(file->second.c_str(), pixelSize);
  fonts_[key] = {f, frame_};
  return f;
}

std::shared_ptr<Texture> SdlRenderer::Text(FontFace face, int pixelSize, std::string_view utf8) {
  if (utf8.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 1024);
  auto textKey = [&](int size) {
    std::string key = std::to_string(int(face));
    key.append("|").append(std::to_string(size)).append("|").append(utf8);
    return key;
  };
  auto& slot = texts_[textKey(pixelSize)];
  slot.lastUsed = frame_;
  if (slot.tex) return slot.tex;
  // The same text made last at another size, drawn up to a frame or two ago but not in this
  // one, was a step of a tween: let it go now, and its font size unless something else drew
  // with it in this frame.
  std::string stepKey = std::to_string(int(face));
  stepKey.append("|").append(utf8);
  TextStep& step = textSteps_[stepKey];
  if (step.pixelSize != pixelSize) {
    auto old = texts_.find(textKey(step.pixelSize));
    if (old != texts_.end() && old->second.lastUsed >= frame_ - 2 && old->second.lastUsed < frame_) {
      texts_.erase(old);
      auto font = fonts_.find({int(face), step.pixelSize});
      if (font != fonts_.end() && font->second.lastUsed < frame_) {
        if (font->second.font) TTF_CloseFont(font->second.font);
        fonts_.erase(font);
      }
    }
  }
  step = {pixelSize, frame_};
  TTF_Font* f = Font(face, pixelSize);
  if (!f) return nullptr;
  std::string text(utf8);
  slot.tex = FromSurface(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
  ++textsMade_;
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

bool SdlRenderer::Outside(float x0, float y0, float x1, float y1) const {
  // Drawing wholly outside the output or the clip changes no pixel, so it is not recorded.
  float left = 0, top = 0, right = float(outW_), bottom = float(outH_);
  if (clipped_) {
    left = std::max(left, float(clip_.x));
    top = std::max(top, float(clip_.y));
    right = std::min(right, float(clip_.x + clip_.w));
    bottom = std::min(bottom, float(clip_.y + clip_.h));
  }
  return x1 <= left || y1 <= top || x0 >= right || y0 >= bottom;
}

void SdlRenderer::SetBounds(Command& c, float x0, float y0, float x1, float y1) const {
  // A pixel of margin: filtering and rounding never reach farther.
  SDL_Rect b{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, 0, 0};
  b.w = int(std::ceil(x1)) + 1 - b.x;
  b.h = int(std::ceil(y1)) + 1 - b.y;
  SDL_Rect out{0, 0, outW_, outH_};
  if (c.clipped) SDL_IntersectRect(&out, &c.clip, &out);
  if (!SDL_IntersectRect(&b, &out, &c.bounds)) c.bounds = {0, 0, 0, 0};
}

SdlRenderer::Command& SdlRenderer::Record(Command::Kind kind) {
  Command& c = rec_.commands.emplace_back();
  c.kind = kind;
  c.clipped = clipped_;
  if (clipped_) c.clip = clip_;
  return c;
}

void SdlRenderer::Clear(Rgba c) {
  Command& cmd = Record(Command::Kind::Clear);
  cmd.bounds = {0, 0, outW_, outH_};
  cmd.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

void SdlRenderer::DrawImage(const Texture& texture, const PxRect& src, const PxRect& dst, float angle, PxPoint pivot,
                            bool flipX, bool flipY, Rgba tint) {
  SDL_Rect s{int(std::floor(src.x + 0.5f)), int(std::floor(src.y + 0.5f)), int(std::floor(src.w + 0.5f)),
             int(std::floor(src.h + 0.5f))};
  // Fully clear after rounding to bytes: blending it changes no pixel, so it is not recorded.
  if (s.w <= 0 || s.h <= 0 || Byte(tint.a) == 0) return;
  // The box it may touch: turned about the pivot, within the circle through the farthest corner.
  float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
  if (angle != 0) {
    float px = dst.x + pivot.x, py = dst.y + pivot.y;
    float dx = std::max(std::fabs(pivot.x), std::fabs(dst.w - pivot.x));
    float dy = std::max(std::fabs(pivot.y), std::fabs(dst.h - pivot.y));
    float radius = std::sqrt(dx * dx + dy * dy) + 1;
    x0 = px - radius, y0 = py - radius, x1 = px + radius, y1 = py + radius;
  }
  if (Outside(x0, y0, x1, y1)) return;
  Command& c = Record(Command::Kind::Copy);
  SetBounds(c, x0, y0, x1, y1);
  c.tex = static_cast<const SdlTexture&>(texture).shared_from_this();
  c.src = s;
  c.dst = {dst.x, dst.y, dst.w, dst.h};
  c.angle = angle;
  c.pivot = {pivot.x, pivot.y};
  c.flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  c.color = {Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
}

void SdlRenderer::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) {
  if (vertices.size() < 3) return;
  if (std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) { return Byte(v.color.a) == 0; })) return;
  float x0 = vertices[0].pos.x, y0 = vertices[0].pos.y, x1 = x0, y1 = y0;
  for (const Vertex& v : vertices) {
    x0 = std::min(x0, v.pos.x);
    y0 = std::min(y0, v.pos.y);
    x1 = std::max(x1, v.pos.x);
    y1 = std::max(y1, v.pos.y);
  }
  if (Outside(x0 - 1, y0 - 1, x1 + 1, y1 + 1)) return;
  Command& c = Record(Command::Kind::Geometry);
  SetBounds(c, x0, y0, x1, y1);
  if (texture) c.tex = static_cast<const SdlTexture*>(texture)->shared_from_this();
  c.first = uint32_t(rec_.vertices.size());
  c.count = uint32_t(vertices.size() - vertices.size() % 3);
  for (uint32_t i = 0; i < c.count; ++i) {
    const Vertex& s = vertices[i];
    SDL_Vertex v;
    v.position = {s.pos.x, s.pos.y};
    v.tex_coord = {s.uv.x, s.uv.y};
    v.color = {Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a)};
    rec_.vertices.push_back(v);
  }
}

void SdlRenderer::FillRect(const PxRect& rect, Rgba c) {
  Command& cmd = Record(Command::Kind::Fill);
  SetBounds(cmd, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
  cmd.dst = {rect.x, rect.y, rect.w, rect.h};
  cmd.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

void SdlRenderer::SetClip(const PxRect* rect) {
  clipped_ = rect != nullptr;
  if (rect)
    clip_ = {int(std::floor(rect->x)), int(std::floor(rect->y)), int(std::ceil(rect->w)), int(std::ceil(rect->h))};
}

bool SdlRenderer::Same(const Command& a, const Frame& fa, const Command& b, const Frame& fb) {
  auto bits = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  if (a.kind != b.kind || a.clipped != b.clipped || a.flip != b.flip || (a.clipped && !bits(a.clip, b.clip)) ||
      !bits(a.color, b.color))
    return false;
  if ((a.tex ? a.tex->serial() : 0) != (b.tex ? b.tex->serial() : 0)) return false;
  switch (a.kind) {
    case Command::Kind::Clear: return true;
    case Command::Kind::Fill: return bits(a.dst, b.dst);
    case Command::Kind::Copy:
      return bits(a.src, b.src) && bits(a.dst, b.dst) && bits(a.angle, b.angle) && bits(a.pivot, b.pivot);
    case Command::Kind::Geometry:
      return a.count == b.count &&
             std::memcmp(&fa.vertices[a.first], &fb.vertices[b.first], a.count * sizeof(SDL_Vertex)) == 0;
  }
  return false;
}

void SdlRenderer::Run(const Frame& f, size_t from, size_t to, const SDL_Rect* only) {
  bool clipped = false;
  SDL_Rect clip{};
  SDL_RenderSetClipRect(r_, nullptr);
  // Pixels a box covers inside the output and the command's clip.
  auto area = [&](float x, float y, float w, float h, const Command& c) {
    SDL_FRect box{x, y, w, h}, bound{0, 0, float(f.width), float(f.height)}, cut{};
    if (c.clipped) {
      SDL_FRect cr{float(c.clip.x), float(c.clip.y), float(c.clip.w), float(c.clip.h)};
      if (!SDL_IntersectFRect(&bound, &cr, &bound)) return 0.0;
    }
    return SDL_IntersectFRect(&box, &bound, &cut) ? double(cut.w) * cut.h : 0.0;
  };
  const SDL_Texture* lastTex = nullptr;
  int changes = 0;
  for (size_t i = from; i < to; ++i) {
    const Command& c = f.commands[i];
    bool wantClip = c.clipped;
    SDL_Rect want = c.clip;
    if (only) {
      // Only the damaged area: what lies outside it is left alone, the rest cut to it.
      if (!SDL_HasIntersection(&c.bounds, only)) continue;
      wantClip = true;
      if (!c.clipped) want = *only;
      else if (!SDL_IntersectRect(&c.clip, only, &want)) continue;
    }
    // The clip is set only where it changes, so a run of clipped jewels sets it once.
    if ((c.kind != Command::Kind::Clear || only) &&
        (wantClip != clipped || (wantClip && std::memcmp(&want, &clip, sizeof clip) != 0))) {
      clipped = wantClip;
      clip = want;
      SDL_RenderSetClipRect(r_, clipped ? &clip : nullptr);
      ++stats_.clipChanges;
    }
    if (only && c.kind == Command::Kind::Clear) {
      // Clearing ignores the clip: fill the area with the colour instead, replacing what is there.
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRect(r_, only);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
      ++stats_.draws;
      stats_.pixels += double(only->w) * only->h;
      continue;
    }
    ++stats_.draws;
    SDL_Texture* t = c.tex ? c.tex->sdl() : nullptr;
    if (t != lastTex) {
      lastTex = t;
      if (changesPerFlush_ > 0 && ++changes > changesPerFlush_) {
        SDL_RenderFlush(r_);
        finish_();
        ++stats_.flushes;
        changes = 1;
      }
    }
    switch (c.kind) {
      case Command::Kind::Clear:
        SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderClear(r_);
        stats_.pixels += double(f.width) * f.height;
        break;
      case Command::Kind::Fill:
        SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r_, &c.dst);
        stats_.pixels += area(c.dst.x, c.dst.y, c.dst.w, c.dst.h, c);
        break;
      case Command::Kind::Copy:
        SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(t, c.color.a);
        SDL_RenderCopyExF(r_, t, &c.src, &c.dst, c.angle, &c.pivot, SDL_RendererFlip(c.flip));
        stats_.pixels += area(c.dst.x, c.dst.y, c.dst.w, c.dst.h, c);
        break;
      case Command::Kind::Geometry: {
        const SDL_Vertex* v = &f.vertices[c.first];
        SDL_RenderGeometry(r_, t, v, int(c.count), nullptr, 0);
        // Covered pixels: the triangles' area, at most what the output and clip leave of their box.
        double sum = 0;
        float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
        for (uint32_t k = 0; k + 2 < c.count; k += 3) {
          const SDL_FPoint &p = v[k].position, &q = v[k + 1].position, &r = v[k + 2].position;
          sum += std::fabs(double(q.x - p.x) * (r.y - p.y) - double(r.x - p.x) * (q.y - p.y)) * 0.5;
        }
        for (uint32_t k = 0; k < c.count; ++k) {
          x0 = std::min(x0, v[k].position.x);
          y0 = std::min(y0, v[k].position.y);
          x1 = std::max(x1, v[k].position.x);
          y1 = std::max(y1, v[k].position.y);
        }
        stats_.pixels += std::min(sum, area(x0, y0, x1 - x0, y1 - y0, c));
        break;
      }
    }
  }
  SDL_RenderSetClipRect(r_, nullptr);
}

int SdlRenderer::DarkWash(const Command& c, const Frame& f) {
  if (c.kind != Command::Kind::Geometry || c.tex || c.count != 6 || c.clipped) return 0;
  const SDL_Vertex* v = &f.vertices[c.first];
  for (uint32_t i = 1; i < c.count; ++i)
    if (std::memcmp(&v[i].color, &v[0].color, sizeof v[0].color) != 0) return 0;
  // Dark: a colour near black (no channel above an eighth) that lays down (colour times alpha)
  // no more than a few steps in any channel, which is all a darkened layer leaves out.
  constexpr int kDarkColour = 32, kDarkSteps = 12;
  const SDL_Color col = v[0].color;
  const int brightest = std::max({col.r, col.g, col.b});
  if (brightest > kDarkColour || brightest * col.a > kDarkSteps * 255) return 0;
  // Two triangles that halve the same axis-aligned box: each leaves out one corner of it, the
  // two corners opposite; the box covers every pixel centre of the output.
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (uint32_t i = 1; i < c.count; ++i) {
    x0 = std::min(x0, v[i].position.x);
    x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    y1 = std::max(y1, v[i].position.y);
  }
  if (x0 > 0.5f || y0 > 0.5f || x1 < float(f.width) - 0.5f || y1 < float(f.height) - 0.5f) return 0;
  int missing[2] = {0, 0};
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int k = 0; k < 3; ++k) {
      const SDL_FPoint p = v[t * 3 + k].position;
      const bool left = p.x == x0, top = p.y == y0;
      if (!(left || p.x == x1) || !(top || p.y == y1)) return 0;
      seen |= 1 << ((left ? 0 : 1) | (top ? 0 : 2));
    }
    if (__builtin_popcount(unsigned(seen)) != 3) return 0;
    missing[t] = 15 & ~seen;
  }
  // Corners are numbered by bits (right, bottom): opposite ones differ in both bits.
  const auto corner = [](int bit) { return __builtin_ctz(unsigned(bit)); };
  return (corner(missing[0]) ^ corner(missing[1])) == 3 ? col.a : 0;
}

bool SdlRenderer::BuildLayer(size_t commands) {
  const int w = rec_.width, h = rec_.height;
  // Into the kept back buffer the layer is drawn in place and its pixels taken from there: a
  // software rasteriser builds and compiles its drawing code anew for each kind of target, so
  // drawing into a texture would compile all of it a second time.
  const bool inPlace = sub_ != nullptr;
  if (!(layer_ && layerW_ == w && layerH_ == h && layerInPlace_ == inPlace)) {
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888,
                               inPlace ? SDL_TEXTUREACCESS_STATIC : SDL_TEXTUREACCESS_TARGET, w, h);
    layerW_ = w;
    layerH_ = h;
    layerInPlace_ = inPlace;
    if (!layer_) return false;
    // Copied pixel for pixel: no blending, no filtering (the cheapest copy a rasteriser has).
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layer_, SDL_ScaleModeNearest);
  }
  if (inPlace) {
    Run(rec_, 0, commands);
    drawnInPlace_ = commands;
    // In strips, so that neither this copy nor the renderer's own one for reading holds a
    // whole window of pixels at once.
    constexpr int kStripRows = 32;
    std::vector<uint32_t> pixels(size_t(w) * size_t(std::min(h, kStripRows)));
    for (int y = 0; y < h; y += kStripRows) {
      const SDL_Rect strip{0, y, w, std::min(kStripRows, h - y)};
      if (SDL_RenderReadPixels(r_, &strip, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0 ||
          SDL_UpdateTexture(layer_, &strip, pixels.data(), w * 4) != 0)
        return false;
    }
  } else {
    if (SDL_SetRenderTarget(r_, layer_) != 0) return false;
    Run(rec_, 0, commands);
    SDL_SetRenderTarget(r_, nullptr);
  }
  layerLength_ = commands;
  layerBuiltAt_ = frame_;
  stats_.layerBuilt = true;
  return true;
}

bool SdlRenderer::ToScreenTexture() {
  const int w = rec_.width, h = rec_.height;
  int tw = 0, th = 0;
  if (screen_) SDL_QueryTexture(screen_, nullptr, nullptr, &tw, &th);
  if (!screen_ || tw != w || th != h) {
    if (screen_) SDL_DestroyTexture(screen_);
    screen_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    screenValid_ = false;
    if (!screen_) return false;
    SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  }
  return SDL_SetRenderTarget(r_, screen_) == 0;
}

void SdlRenderer::DrawDamageHere(int changed, const SDL_Rect& damage) {
  size_t from = 0;
  if (layerLength_ > 0) {
    // What lies under the changes and holds still is in the cached layer already.
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderCopy(r_, layer_, &damage, &damage);
    ++stats_.draws;
    stats_.pixels += double(damage.w) * damage.h;
    stats_.layerCached = true;
    from = layerLength_;
  }
  Run(rec_, from, rec_.commands.size(), &damage);
  stats_.damaged = changed;
  presentArea_ = damage;
}

bool SdlRenderer::DrawDamage(int changed, const SDL_Rect& damage) {
  if (!ToScreenTexture()) return false;
  DrawDamageHere(changed, damage);
  SDL_SetRenderTarget(r_, nullptr);
  SDL_RenderCopy(r_, screen_, nullptr, nullptr);
  ++stats_.draws;
  stats_.pixels += double(rec_.width) * rec_.height;
  return true;
}

void SdlRenderer::BeginFrame() {
  ++frame_;
  outW_ = outputWidth();
  outH_ = outputHeight();
  rec_.Clear();
  clipped_ = false;
}

bool SdlRenderer::EndFrame() {
  stats_ = {};
  rec_.width = outW_;
  rec_.height = outH_;
  const bool sameOutput = reuse_ && !invalid_ && rec_.width == shown_.width && rec_.height == shown_.height;
  size_t common = 0;
  if (sameOutput) {
    const size_t n = std::min(rec_.commands.size(), shown_.commands.size());
    while (common < n && Same(rec_.commands[common], rec_, shown_.commands[common], shown_)) ++common;
  }
  // What the screen shows from a darkened layer on is not what those commands draw: it is
  // drawn again, whole, even by a frame that repeats them, so a wash at rest shows exactly.
  const bool afterTint = tintedAt_ >= 0;
  if (afterTint) common = std::min(common, size_t(tintedAt_));
  tintedAt_ = -1;
  if (frame_ % 60 == 0) Evict();
  if (sameOutput && common == rec_.commands.size() && common == shown_.commands.size() &&
      !(overlayChanged && overlayChanged())) {
    // The picture on screen is this frame's already: nothing to draw or present.
    lastCommon_ = common;
    return false;
  }
  stats_.drawn = true;

  // The commands every frame starts with alike (backdrop, washes, cells) are drawn once into a
  // layer and copied whole each frame. A prefix is cached once it has held for a few frames; if
  // cached layers keep breaking soon after they are made, the next waits longer.
  constexpr size_t kMinLayer = 2;
  const bool opaqueStart = !rec_.commands.empty() && rec_.commands[0].kind == Command::Kind::Clear;
  if (layerLength_ > 0 && (common < layerLength_ || !opaqueStart)) {
    layerPatience_ = frame_ - layerBuiltAt_ < 30 ? std::min(layerPatience_ * 2, 64) : 2;
    layerLength_ = 0;
  }
  const size_t stable = std::min(common, lastCommon_);
  lastCommon_ = common;
  // A layer is made, or remade longer when more of the frame has held still since.
  const bool worth = layerLength_ == 0 ? stable >= kMinLayer : stable >= layerLength_ + 2 * kMinLayer;
  drawnInPlace_ = 0;
  if (worth && opaqueStart && sameOutput && frame_ - layerBuiltAt_ >= layerPatience_ &&
      (sub_ || SDL_RenderTargetSupported(r_))) {
    if (!BuildLayer(stable)) layerLength_ = 0;
  }
  // Little changed, command for command: redraw only the box around the changes (where they
  // were and where they are), from the bottom up.
  SDL_Rect damage{};
  int changed = 0;
  // A layer drawn in place this frame left the back buffer holding just the layer: the rest
  // is drawn over it whole.
  bool small = exactClip_ && sameOutput && !afterTint && drawnInPlace_ == 0 &&
               rec_.commands.size() == shown_.commands.size();
  for (size_t i = common; small && i < rec_.commands.size(); ++i) {
    const Command &now = rec_.commands[i], &was = shown_.commands[i];
    if (Same(now, rec_, was, shown_)) continue;
    ++changed;
    for (const SDL_Rect* b : {&now.bounds, &was.bounds}) {
      if (b->w <= 0 || b->h <= 0) continue;
      if (damage.w <= 0) damage = *b;
      else SDL_UnionRect(&damage, b, &damage);
    }
    // Shown through a kept copy, a redrawn box costs its area again and the copy a whole window:
    // worth it up to a third of the window. Drawn straight into the kept back buffer, it costs
    // only its area, so boxes up to two thirds beat drawing the window whole.
    small = double(damage.w) * damage.h * (sub_ ? 1.5 : 3.0) <= double(rec_.width) * rec_.height;
  }
  if (sub_ && GlxSubPresent::TakeFailure()) {
    // A copy failed (the window resized under it): what shows is not known.
    backValid_ = false;
    steadyFrames_ = 0;
  }
  const bool inPlace = sub_ != nullptr;
  if (small && damage.w > 0 && (inPlace ? backValid_ : screenValid_) &&
      (inPlace ? (DrawDamageHere(changed, damage), true) : DrawDamage(changed, damage))) {
    std::swap(rec_, shown_);
    shownAt_ = frame_;
    invalid_ = false;
    return true;
  }
  // Drawn whole: into the kept copy when the next frames may need only parts of it (the kept
  // back buffer is that copy already).
  presentArea_ = {0, 0, rec_.width, rec_.height};
  backValid_ = inPlace;
  const bool keep = small && !inPlace && ToScreenTexture();
  screenValid_ = false;
  if (drawnInPlace_ > 0) {
    Run(rec_, drawnInPlace_, rec_.commands.size());
  } else if (layerLength_ > 0) {
    // A dark wash over the whole output right above the layer that changes from the frame on
    // screen (a veil fading in or out) costs a window of blended pixels a frame: the layer is
    // copied darkened by the wash's alpha instead, which leaves out only the wash's own faint
    // colour. It is a passing picture: once the wash holds still it is drawn exactly.
    size_t next = layerLength_;
    int washAlpha = next < rec_.commands.size() ? DarkWash(rec_.commands[next], rec_) : 0;
    if (washAlpha > 0 && next < shown_.commands.size() && sameOutput &&
        Same(rec_.commands[next], rec_, shown_.commands[next], shown_))
      washAlpha = 0;
    const Uint8 lit = Uint8(255 - washAlpha);
    SDL_SetTextureColorMod(layer_, lit, lit, lit);
    SDL_RenderCopy(r_, layer_, nullptr, nullptr);
    SDL_SetTextureColorMod(layer_, 255, 255, 255);
    ++stats_.draws;
    stats_.pixels += double(rec_.width) * rec_.height;
    stats_.layerCached = true;
    if (washAlpha > 0) {
      stats_.tinted = true;
      tintedAt_ = int64_t(next);
      ++next;
    }
    Run(rec_, next, rec_.commands.size());
  } else {
    Run(rec_, 0, rec_.commands.size());
  }
  if (keep) {
    SDL_SetRenderTarget(r_, nullptr);
    SDL_RenderCopy(r_, screen_, nullptr, nullptr);
    ++stats_.draws;
    stats_.pixels += double(rec_.width) * rec_.height;
    screenValid_ = true;
  }
  std::swap(rec_, shown_);
  shownAt_ = frame_;
  invalid_ = false;
  return true;
}

void SdlRenderer::Evict() {
  auto old = [&](auto& map, int64_t frames) {
    for (auto it = map.begin(); it != map.end();)
      it = (frame_ - it->second.lastUsed > frames) ? map.erase(it) : std::next(it);
  };
  old(images_, kUnusedPictureFrames);
  for (auto it = asked_.begin(); it != asked_.end();) it = frame_ - it->second > 2 ? asked_.erase(it) : std::next(it);
  old(texts_, kUnusedTextFrames);
  for (auto it = textSteps_.begin(); it != textSteps_.end();)
    it = frame_ - it->second.madeAt > kUnusedTextFrames ? textSteps_.erase(it) : std::next(it);
  // Each open size holds its own copy of the face's tables and its glyphs (some 25 KiB); a
  // title growing in opens dozens. Reopened, a size draws the very same glyphs.
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (frame_ - it->second.lastUsed <= kUnusedTextFrames) {
      ++it;
      continue;
    }
    if (it->second.font) TTF_CloseFont(it->second.font);
    it = fonts_.erase(it);
  }
}

bool SdlRenderer::UseKeptBackBuffer() {
  auto sub = std::make_unique<GlxSubPresent>(r_);
  if (!sub->ready()) return false;
  sub_ = std::move(sub);
  backValid_ = false;
  return true;
}

bool SdlRenderer::PresentKept() {
  if (!sub_) return false;
  if (GlxSubPresent::TakeFailure()) steadyFrames_ = 0;
  if (outW_ != steadyW_ || outH_ != steadyH_) {
    steadyW_ = outW_;
    steadyH_ = outH_;
    steadyFrames_ = 0;
  }
  // Swapped whole while the size settles; a swap leaves the back buffer undefined, so the next
  // frame is drawn whole too.
  constexpr int kSettleFrames = 3;
  if (steadyFrames_ < kSettleFrames || outputWidth() != outW_ || outputHeight() != outH_) {
    ++steadyFrames_;
    backValid_ = false;
    return false;
  }
  SDL_RenderFlush(r_);
  sub_->Copy(presentArea_, outH_);
  return true;
}

void SdlRenderer::KeepFrame() {
  int w = outputWidth(), h = outputHeight();
  if (!kept_ || kept_->w != w || kept_->h != h) {
    if (kept_) SDL_FreeSurface(kept_);
    kept_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (kept_ && SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, kept_->pixels, kept_->pitch) == 0)
    keptOf_ = shownAt_;
}

SDL_Surface* SdlRenderer::RedrawShown() {
  const int w = shown_.width, h = shown_.height;
  if (shownAt_ < 0 || w <= 0 || h <= 0 || !SDL_RenderTargetSupported(r_)) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_Surface* s = nullptr;
  const FrameStats stats = stats_;
  if (SDL_SetRenderTarget(r_, t) == 0) {
    Run(shown_, 0, shown_.commands.size());
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
    SDL_SetRenderTarget(r_, nullptr);
  }
  stats_ = stats;  // the picture is not a frame
  SDL_DestroyTexture(t);
  return s;
}

bool SdlRenderer::SaveLastFrame(const std::string& pngPath) {
  if (!SdlImage()) return false;
  if (target_) return SdlImage()->SavePNG(target_, pngPath.c_str()) == 0;
  if (kept_ && keptOf_ == shownAt_) return SdlImage()->SavePNG(kept_, pngPath.c_str()) == 0;
  SDL_Surface* s = RedrawShown();
  if (!s) return false;
  const bool ok = SdlImage()->SavePNG(s, pngPath.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace gf::video
