// StarMove: the flying star that travels to the star jewel and switches its overlay on.
#pragma once
#include "engine/engine.hpp"

class StarMove : public gf::Component {
 public:
  float X = -1, Y = -1;  // current target, -1 for none
  static constexpr float kSpeedX = 6.f, kSpeedY = 8.f, kSnap = 0.15f;

  void OnEnable() override;
  void Update() override;

 private:
  gf::Routine Arrive();
};
