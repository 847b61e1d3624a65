// Text: a marked-up text widget (<color=...>, <size=...>) laid out in its rectangle.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/widget.hpp"

namespace gf::ui {

class Text : public Widget {
 public:
  Text() = default;
  explicit Text(std::string t, float size = 48) : text(std::move(t)), fontSize(size) {}

  std::string text;
  float fontSize = 48;  // canvas units
  FontFace face = FontFace::Text;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true;
  bool richText = true;  // off: tags are shown as they are
  float lineSpacing = 1.f;

  // The runs drawn for the current text and colour, at the canvas scale.
  const std::vector<TextRun>& runs();

 protected:
  void DrawSelf(Painter& painter, Rect r, float alpha) override;

 private:
  std::vector<TextRun> runs_;
  std::string cachedText_;
  Color cachedColor_;
  float cachedSize_ = -1;
  bool cachedRich_ = true;
};

}  // namespace gf::ui
