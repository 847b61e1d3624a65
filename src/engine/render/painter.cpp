/*
 * Turns drawing calls in world or canvas units into renderer calls in output pixels. ToPixels and
 * pixelsPerUnit do the conversion for the current space, and the other methods build on them.
 * Pictures, boxes and single lines of text end in Quad, partial radial fills in Radial, while
 * laid-out text goes from Layout straight to the renderer. Units have y up and pixels have y down,
 * so vertical positions are flipped on the way. Clip boxes are kept as a stack in pixels.
 */
#include "engine/render/painter.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/resources.hpp"

namespace gf {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

video::Rgba ToRgba(Color c) { return {c.r, c.g, c.b, c.a}; }

// Splits text into words that keep their trailing spaces, so wrapping never loses a space.
std::vector<std::string> Words(std::string_view s) {
  // "a  bc" gives "a  " and "bc"; a leading space becomes a piece of its own. Each pass takes at
  // least one character, so the loop ends.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    while (j < s.size() && s[j] == ' ') ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The file path of a picture name: asked for every picture of every frame, so kept.
const std::string& PicturePath(const std::string& sprite) {
  static std::unordered_map<std::string, std::string> paths;
  static std::string root;
  // Kept paths are valid for one assets root only, so a changed root empties the table.
  if (root != Resources::assetsRoot()) {
    paths.clear();
    root = Resources::assetsRoot();
  }
  auto it = paths.find(sprite);
  if (it == paths.end()) it = paths.emplace(sprite, Resources::AssetPath(sprite)).first;
  return it->second;
}

}  // namespace

Painter::Painter(video::Renderer& renderer, const Camera* camera)
    : r_(renderer), camera_(camera), pass_(++passes_) {}

float Painter::pixelsPerUnit() const {
  if (space_ == RenderSpace::Canvas) return CanvasSpace::scale();
  if (camera_) return camera_->pixelsPerUnit();
  // A 960 pixel high screen gives 96 pixels per unit.
  return Screen::height / 10.f;
}

// On a 540 x 960 screen, canvas scale is 0.5 and canvas point (100, 200) lands at pixel (50, 860).
// In world space without a camera, (1, 2) lands at (366, 288): 96 + 270 across, and 960 - (192 +
// 480) down.
video::PxPoint Painter::ToPixels(Vec2 p) const {
  float H = float(Screen::height);
  if (space_ == RenderSpace::Canvas) {
    float s = CanvasSpace::scale();
    return {p.x * s, H - p.y * s};
  }
  Vec3 c = camera_ ? camera_->gameObject()->position() : Vec3{};
  float ppu = pixelsPerUnit();
  return {(p.x - c.x) * ppu + Screen::width * 0.5f, H - ((p.y - c.y) * ppu + H * 0.5f)};
}

// Rounded to whole pixels and never below 1, so tiny text still gets a usable font size. Measuring
// and drawing both go through here and therefore agree.
int Painter::FontPixels(float size) const { return std::max(1, int(std::lround(size * pixelsPerUnit()))); }

// Here size is the full width and height. The part rectangle selects the share of the quad to
// draw, in 0..1 from the bottom-left, and uv the share of the picture that the whole quad would
// show.
void Painter::Quad(const video::Texture* tex, Vec2 center, Vec2 size, float rotation, Rect uv, Rect part, Color tint,
                   bool flipX, bool flipY) {
  if (tex) {
    // The blit path: cheaper than triangles on every renderer, software ones above all.
    float ppu = pixelsPerUnit();
    video::PxPoint c = ToPixels(center);
    float w = size.x * ppu, h = size.y * ppu;
    // The part is measured from the bottom but pixels run down: a part with y 0 and h 0.25 starts
    // 0.75 of the height below the quad's top.
    video::PxRect dst{c.x - w * 0.5f + part.x * w, c.y - h * 0.5f + (1 - part.y - part.h) * h, part.w * w, part.h * h};
    // A flip mirrors the whole picture, so a partial quad has to sample the opposite side. With
    // flipX and a part covering 0..0.3, the source is 0.7..1.
    float s0 = flipX ? 1 - part.x - part.w : part.x, t0 = flipY ? 1 - part.y - part.h : part.y;
    float tw = float(tex->width()), th = float(tex->height());
    video::PxRect src{(uv.x + s0 * uv.w) * tw, (1 - (uv.y + (t0 + part.h) * uv.h)) * th, part.w * uv.w * tw,
                      part.h * uv.h * th};
    // The angle changes sign because y is flipped. The pivot is the whole quad's centre relative
    // to dst, so a partly filled picture turns as the full one would.
    r_.DrawImage(*tex, src, dst, -rotation, {c.x - dst.x, c.y - dst.y}, flipX, flipY, ToRgba(tint));
    return;
  }
  float cs = std::cos(rotation * kDegToRad), sn = std::sin(rotation * kDegToRad);
  auto vert = [&](float s, float t) {
    float lx = (s - 0.5f) * size.x, ly = (t - 0.5f) * size.y;
    Vec2 p{center.x + lx * cs - ly * sn, center.y + lx * sn + ly * cs};
    return video::Vertex{ToPixels(p), {s, 1.f - t}, ToRgba(tint)};
  };
  auto a = vert(part.x, part.y), b = vert(part.x + part.w, part.y);
  auto c = vert(part.x + part.w, part.y + part.h), d = vert(part.x, part.y + part.h);
  r_.DrawTriangles(nullptr, {a, b, c, a, c, d});
}

// Draws the filled share as a fan of triangles around the centre. Flips change only the texture
// coordinates, so the sweep keeps its direction on a mirrored picture.
void Painter::Radial(const video::Texture* tex, Vec2 center, Vec2 size, const ImageStyle& st) {
  float cs = std::cos(st.rotation * kDegToRad), sn = std::sin(st.rotation * kDegToRad);
  auto vert = [&](float s, float t) {
    float lx = (s - 0.5f) * size.x, ly = (t - 0.5f) * size.y;
    Vec2 p{center.x + lx * cs - ly * sn, center.y + lx * sn + ly * cs};
    float ss = st.flipX ? 1 - s : s, tt = st.flipY ? 1 - t : t;
    return video::Vertex{ToPixels(p), {st.uv.x + ss * st.uv.w, 1.f - (st.uv.y + tt * st.uv.h)}, ToRgba(st.tint)};
  };
  // A point on the picture's edge in a direction measured from the top.
  auto edge = [&](float angle) {
    float dx = std::sin(angle), dy = std::cos(angle);
    // Dividing by the larger component pushes the direction out to the border of the unit square:
    // 45 degrees gives the corner (1, 1), 90 degrees gives (1, 0.5). Mirroring s then makes the
    // sweep counter-clockwise.
    float m = std::max(std::fabs(dx), std::fabs(dy));
    float s = 0.5f + 0.5f * dx / m, t = 0.5f + 0.5f * dy / m;
    return vert(st.fillOrigin == 0 ? s : 1 - s, t);
  };
  constexpr int kSteps = 48;
  float total = std::clamp(st.fillAmount, 0.f, 1.f) * 2.f * 3.14159265358979f;
  // The number of wedges follows the fill: 0.5 gives 24 wedges of 7.5 degrees each. DrawImage has
  // already turned away fills of zero or less.
  int n = std::max(1, int(std::ceil(kSteps * st.fillAmount)));
  std::vector<video::Vertex> v;
  auto mid = vert(0.5f, 0.5f);
  for (int i = 0; i < n; ++i) {
    v.push_back(mid);
    v.push_back(edge(total * i / n));
    v.push_back(edge(total * (i + 1) / n));
  }
  r_.DrawTriangles(tex, v);
}

void Painter::DrawImage(const std::string& sprite, Vec2 center, Vec2 size, const ImageStyle& style) {
  if (sprite.empty() || style.tint.a <= 0 || style.fillAmount <= 0 || size.x == 0 || size.y == 0) return;
  ImageStyle st = style;
  // A negative size means a mirrored picture; it becomes a flip so that the pixel sizes below stay
  // positive.
  if (size.x < 0) { size.x = -size.x; st.flipX = !st.flipX; }
  if (size.y < 0) { size.y = -size.y; st.flipY = !st.flipY; }
  float ppu = pixelsPerUnit();
  // The picture is rasterised for the pixels it covers on screen, the whole of it for a part.
  int pw = int(std::ceil(size.x * ppu / std::max(st.uv.w, 1e-3f)));
  // Showing half of a picture over 100 pixels asks for 200 pixels of the whole. The lower bound
  // keeps an empty uv from dividing by zero.
  int ph = int(std::ceil(size.y * ppu / std::max(st.uv.h, 1e-3f)));
  auto tex = r_.Image(PicturePath(sprite), pw, ph);
  if (!tex) {
    // The set is shared by all painters, so a missing picture is reported once and not on every
    // frame.
    if (warned_.insert(sprite).second) Log::Warning("no picture named '" + sprite + "'");
    return;
  }
  float f = std::clamp(st.fillAmount, 0.f, 1.f);
  Rect part{0, 0, 1, 1};
  switch (st.fillMethod) {
    case FillMethod::Horizontal:
      // A fill of 0.25 covers 0..0.25 from the left, or 0.75..1 from the right.
      part = st.fillOrigin == 0 ? Rect{0, 0, f, 1} : Rect{1 - f, 0, f, 1};
      break;
    case FillMethod::Vertical:
      part = st.fillOrigin == 0 ? Rect{0, 0, 1, f} : Rect{0, 1 - f, 1, f};
      break;
    case FillMethod::Radial360:
      // A full circle is the whole picture, so it takes the cheaper Quad path below.
      if (f < 1) { Radial(tex.get(), center, size, st); return; }
      break;
  }
  Quad(tex.get(), center, size, st.rotation, st.uv, part, st.tint, st.flipX, st.flipY);
}

// Only unrotated boxes are cut to the output, because a turned box no longer has edges along the
// screen's axes.
void Painter::FillRect(Rect r, Color color, float rotation) {
  if (color.a <= 0) return;
  if (rotation == 0) {
    // A box larger than the output (a full-screen wash) is cut to the output's own corners,
    // so the rasteriser sets up no more than the pixels it can fill.
    float ppu = pixelsPerUnit();
    video::PxPoint lo = ToPixels({r.x, r.y}), hi = ToPixels({r.x + r.w, r.y + r.h});
    const float W = float(Screen::width), H = float(Screen::height);
    if (std::min(lo.x, hi.x) < 0 || std::max(lo.x, hi.x) > W || std::min(lo.y, hi.y) < 0 || std::max(lo.y, hi.y) > H) {
      float x0 = std::clamp(std::min(lo.x, hi.x), 0.f, W), x1 = std::clamp(std::max(lo.x, hi.x), 0.f, W);
      float y0 = std::clamp(std::min(lo.y, hi.y), 0.f, H), y1 = std::clamp(std::max(lo.y, hi.y), 0.f, H);
      if (x1 <= x0 || y1 <= y0) return;
      // Back to current units: bottom-left corner at (x0, y1) in pixels (y down).
      video::PxPoint origin = ToPixels({0, 0});
      // Subtracting the pixel of unit (0, 0) undoes any camera offset. On a 540 x 960 canvas, a
      // box from (-100, -100) of 1280 x 2120 is cut to (0, 0) and 1080 x 1920.
      Rect cut{(x0 - origin.x) / ppu, (origin.y - y1) / ppu, (x1 - x0) / ppu, (y1 - y0) / ppu};
      r = cut;
    }
  }
  Quad(nullptr, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {r.w, r.h}, rotation, {0, 0, 1, 1}, {0, 0, 1, 1}, color, false,
       false);
}

void Painter::DrawText(std::string_view text, Vec2 anchor, float size, Color color, TextAlign align, FontFace face,
                       float rotation) {
  if (text.empty() || color.a <= 0 || size <= 0) return;
  int px = FontPixels(size);
  auto tex = r_.Text(face, px, text);
  if (!tex) return;
  float ppu = pixelsPerUnit();
  Vec2 half{tex->width() / ppu * 0.5f, tex->height() / ppu * 0.5f};
  // Quad wants a centre, so the anchor moves by half the text's width, along the rotated baseline.
  // Left-aligned text 160 units wide is centred 80 units right of its anchor, or 80 above it at 90
  // degrees.
  float shift = align == TextAlign::Left ? half.x : align == TextAlign::Right ? -half.x : 0.f;
  float cs = std::cos(rotation * kDegToRad), sn = std::sin(rotation * kDegToRad);
  Vec2 center{anchor.x + shift * cs, anchor.y + shift * sn};
  Quad(tex.get(), center, half * 2.f, rotation, {0, 0, 1, 1}, {0, 0, 1, 1}, color, false, false);
}

Vec2 Painter::MeasureText(std::string_view text, float size, FontFace face) {
  auto px = r_.MeasureText(face, FontPixels(size), text);
  float ppu = pixelsPerUnit();
  return {px.x / ppu, px.y / ppu};
}

std::vector<Painter::Line> Painter::Layout(const std::vector<TextRun>& runs, float maxWidthPx, const TextStyle& style) {
  // Starts with one line, so even empty runs measure one line high, and a smaller run never makes
  // the first line lower than the style's size.
  std::vector<Line> lines(1);
  auto lineHeight = [&](int px) { return r_.LineHeight(style.face, px) * style.lineSpacing; };
  lines.back().h = lineHeight(FontPixels(style.size));
  for (const auto& run : runs) {
    int px = FontPixels(run.size > 0 ? run.size : style.size);
    std::string_view rest = run.text;
    while (true) {
      size_t nl = rest.find('\n');
      std::string_view seg = rest.substr(0, nl);
      for (auto& word : Words(seg)) {
        auto m = r_.MeasureText(style.face, px, word);
        Line* line = &lines.back();
        // With a limit of 100, a line at 70 and a word of 40, the word opens a new line. A word
        // wider than the limit stays whole on its own line and sticks out. A limit of 0 turns
        // wrapping off.
        if (style.wrap && maxWidthPx > 0 && !line->pieces.empty() && line->w + m.x > maxWidthPx) {
          lines.push_back({});
          // Fetched again because push_back may have moved the lines.
          line = &lines.back();
          line->h = lineHeight(px);
        }
        line->pieces.push_back({word, run.color, px, m.x, m.y});
        line->w += m.x;
        line->h = std::max(line->h, lineHeight(px));
      }
      if (nl == std::string_view::npos) break;
      rest = rest.substr(nl + 1);
      lines.push_back({});
      // The height is set before any word arrives, so blank lines take up space: "a\n\nb" makes
      // three lines.
      lines.back().h = lineHeight(px);
    }
  }
  return lines;
}

Vec2 Painter::MeasureRuns(const std::vector<TextRun>& runs, float maxWidth, const TextStyle& style) {
  float ppu = pixelsPerUnit();
  // Layout works in pixels, so the limit is converted going in and the result coming out.
  auto lines = Layout(runs, maxWidth * ppu, style);
  float w = 0, h = 0;
  for (auto& l : lines) {
    w = std::max(w, l.w);
    h += l.h;
  }
  return {w / ppu, h / ppu};
}

void Painter::DrawRuns(const std::vector<TextRun>& runs, Rect box, const TextStyle& style) {
  float ppu = pixelsPerUnit();
  auto lines = Layout(runs, box.w * ppu, style);
  float total = 0;
  for (auto& l : lines) total += l.h;
  // Work in pixels from the box's top-left corner.
  video::PxPoint topLeft = ToPixels({box.x, box.y + box.h});
  float boxW = box.w * ppu, boxH = box.h * ppu;
  float y = topLeft.y;
  // With 120 pixels of text in a box of 200, Middle starts 40 down and Bottom 80. Text taller than
  // the box runs over its edges; nothing is clipped here.
  if (style.valign == TextVAlign::Middle) y += (boxH - total) * 0.5f;
  else if (style.valign == TextVAlign::Bottom) y += boxH - total;
  for (auto& l : lines) {
    float x = topLeft.x;
    if (style.align == TextAlign::Center) x += (boxW - l.w) * 0.5f;
    else if (style.align == TextAlign::Right) x += boxW - l.w;
    for (auto& p : l.pieces) {
      auto tex = r_.Text(style.face, p.px, p.text);
      if (tex) {
        // Pieces of one line share a bottom edge, so mixed sizes stand on one line.
        float w = float(tex->width()), h = float(tex->height());
        float top = y + l.h - h;
        r_.DrawImage(*tex, {0, 0, w, h}, {x, top, w, h}, 0, {0, 0}, false, false, ToRgba(p.color));
      }
      // Advances by the width Layout measured, even when the piece has no texture, so the
      // following pieces stay in place.
      x += p.w;
    }
    y += l.h;
  }
}

void Painter::PushClip(Rect box) {
  video::PxPoint tl = ToPixels({box.x, box.y + box.h});
  float ppu = pixelsPerUnit();
  video::PxRect r{tl.x, tl.y, box.w * ppu, box.h * ppu};
  if (!clips_.empty()) {
    const auto& o = clips_.back();
    float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
    // Each entry is already cut by the one below it, so the top alone is the full clip. Spans
    // 0..100 and 50..150 leave 50..100; boxes that do not meet leave a size of 0, which is never
    // negative.
    r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  clips_.push_back(r);
  // Set again after every push, since growing the vector can move the boxes.
  r_.SetClip(&clips_.back());
}

void Painter::PopClip() {
  // A pop without a matching push is ignored.
  if (clips_.empty()) return;
  clips_.pop_back();
  r_.SetClip(clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace gf
