// The pressed look of the scene's buttons (pause, boosters, panel buttons, world bubbles, level
// buttons, back and page arrows): while the pointer holds one it shrinks a little and darkens.
#pragma once
#include <vector>

#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/render/sprite_renderer.hpp"

class PressedLook : public gf::Component {
 public:
  static constexpr float kScale = 0.9f;
  static constexpr float kShade = 0.75f;
  // The button held down now, or nothing.
  gf::GameObject* held() const { return held_.get(); }

  void Update() override;
  void OnDisable() override { Release(); }

 private:
  void Press(gf::GameObject* button);
  void Release();
  gf::Weak<gf::GameObject> held_;
  gf::Vec3 scale_{1, 1, 1};
  struct Tint {
    gf::Weak<gf::SpriteRenderer> sprite;
    gf::Color color;
  };
  std::vector<Tint> tints_;
};
