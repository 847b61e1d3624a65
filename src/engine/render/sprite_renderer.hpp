// SpriteRenderer: a picture drawn at its object's place, size and rotation in world space.
#pragma once
#include <string>

#include "engine/render/renderable.hpp"

namespace gf {

class SpriteRenderer : public Renderable {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string spriteName, Vec2 worldSize = {1, 1}) : sprite(std::move(spriteName)), size(worldSize) {}

  // Asset name without extension: "art/jewels/jewel_0" -> assets/art/jewels/jewel_0.svg (or .png).
  std::string sprite;
  Color color = Color::White();  // tint, alpha included
  Vec2 size{1, 1};               // world units before the object's scale
  bool visible = true;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool flipX = false, flipY = false;

  void Draw(Painter& painter) override;
};

}  // namespace gf
