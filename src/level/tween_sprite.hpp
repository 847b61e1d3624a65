// TweenSprite: a caption that plays as a copy of itself running its stages one after another
// (fade, scale, turn, move), then goes. The stages are scene data.
#pragma once
#include <optional>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object_pool.hpp"
#include "engine/tween_ease.hpp"

struct TweenStage {
  TweenStage() = default;
  explicit TweenStage(float seconds) : duration(seconds) {}
  TweenStage& Fade(float a, gf::Ease e) { alpha = a; easeFade = e; return *this; }
  TweenStage& Scale(float s, gf::Ease e) { scale = s; easeScale = e; return *this; }
  TweenStage& Rotate(float degrees, gf::Ease e) { rotation = degrees; easeRotation = e; return *this; }
  TweenStage& Move(gf::Vec2 to, gf::Ease e) { anchorPos = to; easeMove = e; return *this; }

  float duration = 0.5f;
  float alpha = 1;
  float scale = 1;
  float rotation = 0;
  gf::Vec2 anchorPos{0, 0};
  // A property changes in a stage only when its easing is set.
  std::optional<gf::Ease> easeFade, easeScale, easeRotation, easeMove;
};

class TweenSprite : public gf::Component {
 public:
  gf::PrefabRef look;                 // what a copy shows
  gf::GameObject* target = nullptr;   // the copies' parent; this object's own parent when none
  float delay = 0;                    // before the first stage
  float alpha = 1;                    // a copy's opacity when it appears
  std::vector<TweenStage> stages;

  // Makes and shows a copy and starts its stages; returns the copy.
  gf::GameObject* Play();
  // Seconds from Play to the copy's end.
  float length() const;
};

// On a caption's copy: its opacity, applied to every picture and text under it.
class CaptionCopy : public gf::Component {
 public:
  float alpha = 1;
  void Start() override;
  void Update() override;

 private:
  struct Base {
    gf::Weak<gf::Component> c;
    gf::Color* color;
    float a;
  };
  std::vector<Base> bases_;
};
