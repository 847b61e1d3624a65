/*
 * Plays a caption as a throwaway copy, leaving the source object unchanged. Play makes the copy,
 * lays the stages on one sequence at absolute times and ends it with the copy's destruction.
 * Moves, turns and scales act on the copy directly, while fades go through CaptionCopy, whose
 * single alpha is multiplied into the opacity each picture and text had at its start.
 */
#include "level/tween_sprite.hpp"

#include <functional>

#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "engine/tween.hpp"

namespace {
void Walk(gf::GameObject* o, const std::function<void(gf::GameObject*)>& fn) {
  fn(o);
  for (gf::GameObject* c : o->children()) Walk(c, fn);
}
}  // namespace

void CaptionCopy::Start() {
  Walk(gameObject(), [this](gf::GameObject* o) {
    if (auto* s = o->GetComponent<gf::SpriteRenderer>()) bases_.push_back({s, &s->color, s->color.a});
    if (auto* t = o->GetComponent<gf::TextCaption>()) bases_.push_back({t, &t->color, t->color.a});
  });
  // Applies the starting opacity at once instead of waiting for the next update.
  Update();
}

// Scales the recorded opacity instead of the current one, so repeated updates don't compound: a
// base of 0.5 at alpha 0.5 stays 0.25.
void CaptionCopy::Update() {
  for (Base& b : bases_)
    if (b.c) b.color->a = b.a * alpha;
}

float TweenSprite::length() const {
  float t = delay;
  for (const TweenStage& s : stages) t += s.duration;
  return t;
}

gf::GameObject* TweenSprite::Play() {
  gf::GameObject* parent = target ? target : gameObject()->parent();
  gf::GameObject* copy = look ? look->Instantiate(parent) : gf::GameObject::Create(gameObject()->name, parent);
  copy->name = gameObject()->name;
  copy->localPosition = gameObject()->localPosition;
  copy->localScale = gameObject()->localScale;
  copy->localRotationZ = gameObject()->localRotationZ;
  auto* fade = copy->AddComponent<CaptionCopy>();
  fade->alpha = alpha;
  copy->SetActive(true);

  auto seq = gf::Sequence::Create();
  seq->AppendInterval(delay);
  gf::Weak<CaptionCopy> weakFade(fade);
  float at = delay;
  for (const TweenStage& s : stages) {
    // Each stage starts where the one before ended, so it reads its start values then.
    if (s.easeFade) {
      const float to = s.alpha;
      // Shared by both callbacks: OnStart fills it when the stage begins and the setter blends
      // from it, so 1 to 0 at k = 0.25 gives 0.75.
      auto from = std::make_shared<float>(1.f);
      auto t = gf::Tween::Value(0, 1, s.duration, [weakFade, from, to](float k) {
        if (weakFade) weakFade->alpha = *from + (to - *from) * k;
      });
      t->SetEase(*s.easeFade)->OnStart([weakFade, from] { if (weakFade) *from = weakFade->alpha; });
      seq->Insert(at, t);
    }
    if (s.easeScale) seq->Insert(at, gf::Tween::ScaleTo(copy, s.scale, s.duration)->SetEase(*s.easeScale));
    if (s.easeRotation) seq->Insert(at, gf::Tween::RotateTo(copy, s.rotation, s.duration)->SetEase(*s.easeRotation));
    if (s.easeMove)
      seq->Insert(at, gf::Tween::MoveTo(copy, {s.anchorPos.x, s.anchorPos.y, copy->localPosition.z}, s.duration)
                          ->SetEase(*s.easeMove));
    at += s.duration;
  }
  gf::Weak<gf::GameObject> weakCopy(copy);
  // at is now the delay plus all durations, the same sum length() returns.
  seq->InsertCallback(at, [weakCopy] {
    if (gf::GameObject* c = weakCopy.get()) gf::GameObject::Destroy(c);
  });
  return copy;
}
