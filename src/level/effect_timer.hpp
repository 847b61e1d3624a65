// EffectTimer: the combo ticker; a chain lasts while every 1.2 s interval scores a jewel.
#pragma once
#include <cstdint>

#include "engine/component.hpp"

class EffectTimer : public gf::Component {
 public:
  // Jewels scored in the current chain.
  static inline int Combo = 0;
  // No jewel has been scored since the current interval began.
  static inline bool isResetCombo = true;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    Combo = 0;
    isResetCombo = true;
  }

  float ComboResetTime = 1.2f;

  // Combo step k for the next scored jewel: Combo / 3 while Combo < 39, else 12.
  static int ComboStep(int combo) { return combo < 39 ? combo / 3 : 12; }
  // Level points of a jewel scored at step k (10 to 130).
  static int64_t StepPoints(int k) { return 10 * int64_t(k) + 10; }
  // Classic score-bar points of a jewel scored at step k (5 to 65).
  static int64_t StepBarPoints(int k) { return 5 * int64_t(k) + 5; }

  void Start() override;

 private:
  gf::Routine Ticker();
};
