// BackgroundController: shows the one background effect drawn for this run ("EffectThisTime").
#pragma once
#include "engine/component.hpp"

class BackgroundController : public gf::Component {
 public:
  static constexpr int kEffects = 18;
  int shown = -1;  // index of the child shown, -1 when none
  void Start() override;
};
