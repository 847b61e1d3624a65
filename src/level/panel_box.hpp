// PanelBox: a flat coloured box (panel backgrounds, buttons) or a diamond (the win panel's stars).
#pragma once
#include "engine/math.hpp"
#include "engine/render/renderable.hpp"

class PanelBox : public gf::Renderable {
 public:
  gf::Vec2 size{1, 1};
  gf::Color color = gf::Color::White();
  bool diamond = false;  // turned by 45 degrees
  void Draw(gf::Painter& painter) override;
};
