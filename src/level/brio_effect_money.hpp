// BrioEffectMoney: the price flying off the top panel after a booster purchase: "-1,234" that
// fades in and out while it rises, then goes.
#pragma once
#include <string>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/render/text_caption.hpp"
#include "engine/tween_ease.hpp"

class BrioEffectMoney : public gf::Component {
 public:
  // The pop-up's own units (offsets, rise, font size) in world units of its parent.
  static constexpr float kUnit = 0.01f;

  std::string text;
  int fontSize = 35;
  gf::Vec2 offset{0, 0};     // the random shift, in pop-up units
  gf::Ease ease = gf::Ease::OutQuad;  // of the fade, scene-set

  // price / 5 + 35, held within 15..40, rounded with ties to the even size.
  static int FontSizeFor(float price);
  // "-" and the price in "N0".
  static std::string TextFor(float price);

  // Sets text, size and a random offset from -50 to 50 in x and y, then plays: opacity 0 -> 1
  // in 1 s -> 0 in 1 s while it rises by `rise` over 2.1 s; gone at the end of the rise.
  void Show(float price, float rise = 20, float duration = 2);
  float opacity() const;

 private:
  gf::TextCaption* caption() const;
};
