/*
 * Every ComboResetTime seconds, zeroes Combo unless isResetCombo was cleared since the last tick.
 */
#include "level/effect_timer.hpp"

void EffectTimer::Start() {
  Combo = 0;
  StartCoroutine(Ticker());
}

gf::Routine EffectTimer::Ticker() {
  for (;;) {
    co_await gf::Seconds(ComboResetTime);
    if (isResetCombo) Combo = 0;
    isResetCombo = true;
  }
}
