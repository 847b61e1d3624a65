// RichCaption: a line of marked-up text (<color=red>...) standing in the world, on an optional
// ribbon, so the tips keep their colours.
#pragma once
#include <string>

#include "engine/render/renderable.hpp"

class RichCaption : public gf::Renderable {
 public:
  std::string text;        // with colour markup
  float fontSize = 0.3f;   // world units, before the object's scale
  float width = 6.8f;      // the box the line is laid out in
  gf::Color color = gf::Color::White();
  gf::Color ribbon{0, 0, 0, 0};  // drawn behind the text when its alpha is above 0
  bool visible = true;

  void Draw(gf::Painter& painter) override;
};
