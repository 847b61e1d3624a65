// TextCaption: a line of text standing in the world (scores over the board, booster labels).
#pragma once
#include <string>

#include "engine/render/renderable.hpp"

namespace gf {

class TextCaption : public Renderable {
 public:
  TextCaption() = default;
  explicit TextCaption(std::string t, float size = 0.5f) : text(std::move(t)), fontSize(size) {}

  std::string text;
  float fontSize = 0.5f;  // line size in world units, before the object's scale
  Color color = Color::White();
  TextAlign alignment = TextAlign::Center;
  FontFace face = FontFace::Text;
  bool visible = true;

  void Draw(Painter& painter) override;
};

}  // namespace gf
