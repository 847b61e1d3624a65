// Painter: what renderables draw with, in world units or in canvas units.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "platform/video/renderer.hpp"

namespace gf {

class Camera;

enum class RenderSpace { World, Canvas };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };
using FontFace = video::FontFace;
enum class FillMethod { Horizontal, Vertical, Radial360 };

struct ImageStyle {
  Color tint = Color::White();
  float rotation = 0;                // degrees, counter-clockwise
  Rect uv{0, 0, 1, 1};               // part of the picture, 0..1, origin bottom-left
  float fillAmount = 1;              // 0..1 of the picture shown
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
  // the top. Radial: from the top, clockwise (0) or counter-clockwise (1).
  int fillOrigin = 0;
  bool flipX = false, flipY = false;
};

// One stretch of text with its own colour and size (size 0 = the style's size).
struct TextRun {
  std::string text;
  Color color = Color::White();
  float size = 0;
};

struct TextStyle {
  float size = 40;  // line size in the current units
  FontFace face = FontFace::Text;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true;          // break at spaces to stay inside the box
  float lineSpacing = 1.f;
};

class Painter {
 public:
  // camera may be null: then one world unit is a tenth of the screen height, centred at 0.
  Painter(video::Renderer& renderer, const Camera* camera);

  void SetSpace(RenderSpace s) { space_ = s; }
  RenderSpace space() const { return space_; }
  // Output pixels per current unit.
  float pixelsPerUnit() const;
  // A point in the current units to output pixels (top-left origin).
  video::PxPoint ToPixels(Vec2 p) const;

  // A picture by asset name without extension ("art/jewels/jewel_0"), centred, of a size.
  void DrawImage(const std::string& sprite, Vec2 center, Vec2 size, const ImageStyle& style = {});
  // A flat rectangle; x, y is its bottom-left corner.
  void FillRect(Rect r, Color color, float rotation = 0);
  // One line of text; anchor is its left, centre or right end (by align) at mid-height.
  void DrawText(std::string_view text, Vec2 anchor, float size, Color color, TextAlign align = TextAlign::Center,
                FontFace face = FontFace::Text, float rotation = 0);
  // Coloured runs laid out in a box (x, y = bottom-left), with line breaks at "\n" and wrapping.
  void DrawRuns(const std::vector<TextRun>& runs, Rect box, const TextStyle& style);
  // Size of one line, or of laid-out runs, in the current units.
  Vec2 MeasureText(std::string_view text, float size, FontFace face = FontFace::Text);
  Vec2 MeasureRuns(const std::vector<TextRun>& runs, float maxWidth, const TextStyle& style);

  // Nested clipping in current units; drawing outside the innermost box is cut off.
  void PushClip(Rect box);
  void PopClip();

  video::Renderer& renderer() { return r_; }
  // Tells drawing passes apart: every Painter made has its own, never 0, so what stays the same
  // through one pass (a board edge shared by many sprites) can be worked out once per pass.
  uint64_t pass() const { return pass_; }

 private:
  struct Piece {
    std::string text;
    Color color;
    int px = 0;
    float w = 0, h = 0;  // pixels
  };
  struct Line {
    std::vector<Piece> pieces;
    float w = 0, h = 0;  // pixels
  };
  std::vector<Line> Layout(const std::vector<TextRun>& runs, float maxWidthPx, const TextStyle& style);
  void Quad(const video::Texture* tex, Vec2 center, Vec2 halfSize, float rotation, Rect uvLocal, Rect quadLocal,
            Color tint, bool flipX, bool flipY);
  void Radial(const video::Texture* tex, Vec2 center, Vec2 size, const ImageStyle& style);
  int FontPixels(float size) const;

  video::Renderer& r_;
  const Camera* camera_;
  uint64_t pass_;
  static inline uint64_t passes_ = 0;
  RenderSpace space_ = RenderSpace::World;
  std::vector<video::PxRect> clips_;
  static inline std::set<std::string> warned_;
};

}  // namespace gf
