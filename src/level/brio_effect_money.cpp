/*
 * Plays a single price pop-up on its own object, then destroys that object. Show sets the caption
 * and shifts the object at random, then starts a fade and a rise that run side by side.
 */
#include "level/brio_effect_money.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/tween.hpp"
#include "util/number_text.hpp"

int BrioEffectMoney::FontSizeFor(float price) {
  // A price of 10 gives 37; from 25 upwards the size stays at 40.
  const float size = std::clamp(price / 5.f + 35.f, 15.f, 40.f);
  return static_cast<int>(std::nearbyint(size));  // the default rounding: ties to even
}

std::string BrioEffectMoney::TextFor(float price) {
  return "-" + FormatN0(static_cast<int64_t>(std::nearbyint(price)));
}

gf::TextCaption* BrioEffectMoney::caption() const { return gameObject()->GetComponent<gf::TextCaption>(); }

float BrioEffectMoney::opacity() const {
  const gf::TextCaption* c = caption();
  return c ? c->color.a : 0.f;
}

void BrioEffectMoney::Show(float price, float rise, float duration) {
  text = TextFor(price);
  fontSize = FontSizeFor(price);
  offset = {gf::Random::Range(-50.f, 50.f), gf::Random::Range(-50.f, 50.f)};
  gf::GameObject* o = gameObject();
  o->localPosition.x += offset.x * kUnit;
  o->localPosition.y += offset.y * kUnit;
  gf::TextCaption* c = caption();
  if (!c) c = o->AddComponent<gf::TextCaption>();
  c->text = text;
  c->fontSize = static_cast<float>(fontSize) * kUnit;
  // Starts invisible so the text does not flash before the fade-in.
  c->color.a = 0;
  const float half = duration / 2;
  auto fade = gf::Sequence::Create();
  fade->Append(gf::Tween::FadeTo(c, 1, half)->SetEase(ease));
  fade->Append(gf::Tween::FadeTo(c, 0, half)->SetEase(ease));
  // Computed after the random shift, so the rise is straight up from the shifted place.
  const gf::Vec3 to = {o->localPosition.x, o->localPosition.y + rise * kUnit, o->localPosition.z};
  gf::Weak<gf::GameObject> self(o);
  // Lasts 0.1 longer than both fades together, so the text has faded out before the object goes.
  // The weak handle covers an object destroyed earlier.
  gf::Tween::MoveTo(o, to, duration + 0.1f)->SetEase(gf::Ease::Linear)->OnComplete([self] {
    if (gf::GameObject* g = self.get()) gf::GameObject::Destroy(g);
  });
}
