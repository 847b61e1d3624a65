/*
 * Turns a level's record into what its button shows, and pulses the button while an open level has
 * no stars. Refresh does the work and remembers the record and beat it used. Start compares
 * against those to skip a second pass, and Update only sets the scale.
 */
#include "progress/level_button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"

void level::Start() {
  if (refreshed_ && map == refreshedMap_ && animating == refreshedAnimating_) return;
  Refresh();
}

void level::Update() {
  // Swings between 0.95 and 1.05 about every 1.6 seconds; without the beat the scale returns to 1.
  const float s = animating ? 1.f + 0.05f * static_cast<float>(std::sin(gf::Time::realtimeSinceStartup * 4.0)) : 1.f;
  gameObject()->localScale = {s, s, 1};
}

void level::Refresh() {
  auto* area = gameObject()->GetComponent<gf::TouchArea2D>();
  auto* picture = gameObject()->GetComponent<gf::SpriteRenderer>();
  gf::GameObject* starObj = gameObject()->FindChild("star");
  gf::TextCaption* text = nullptr;
  if (gameObject()->childCount() > 1) text = gameObject()->children()[1]->GetComponent<gf::TextCaption>();

  if (map.UnLocked) {
    animating = map.Stars == 0;
    starShown = true;
    // The clamp keeps the index inside the four pictures, so 5 stars show as 3.
    starSpriteName = starSprite[std::clamp(map.Stars, 0, 3)];
    spriteName = mapsprite[0];
    // Level 100 is the first of the second world and shows 1.
    lvshow = NumberInWorld(map.Level);
    caption = std::to_string(lvshow);
    if (area) area->SetEnabled(true);
  } else {
    animating = false;
    spriteName = mapsprite[1];
    starShown = false;
    caption.clear();
    if (area) area->SetEnabled(false);
  }
  if (picture) picture->sprite = spriteName;
  if (starObj) {
    starObj->SetActive(starShown);
    if (auto* s = starObj->GetComponent<gf::SpriteRenderer>()) s->sprite = starSpriteName;
  }
  if (text) text->text = caption;
  refreshed_ = true;
  refreshedMap_ = map;
  refreshedAnimating_ = animating;
}
