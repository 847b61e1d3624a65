/*
 * While playing, Update turns elapsed time into a number of flakes and gives each its own tweens
 * and a timed destroy, so Stop only ends the spawning.
 */
#include "level/freeze_particles.hpp"

#include "engine/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween.hpp"

void FreezeParticles::Play() {
  playing_ = true;
  due_ = 0;
}

void FreezeParticles::Stop() { playing_ = false; }

int FreezeParticles::flakes() const { return static_cast<int>(gameObject()->childCount()); }

void FreezeParticles::Update() {
  if (!playing_) return;
  due_ += gf::Time::deltaTime * rate;
  // The fraction carries over: a 0.1 s frame at 24 a second adds 2.4, which makes two flakes and
  // leaves 0.4.
  while (due_ >= 1) {
    due_ -= 1;
    auto* f = gf::GameObject::Create("Flake", gameObject());
    f->localPosition = {gf::Random::Range(-area.x / 2, area.x / 2), gf::Random::Range(-area.y / 2, area.y / 2), -0.5f};
    const float size = gf::Random::Range(0.25f, 0.6f);
    auto* r = f->AddComponent<gf::SpriteRenderer>(sprite, gf::Vec2{size, size});
    r->sortingOrder = sortingOrder;
    r->color = {0.85f, 0.95f, 1.f, 0.f};
    // Each flake glints in and out while it drifts down and turns.
    auto s = gf::Sequence::Create();
    // The three parts take 0.3, 0.3 and 0.4 of life, so the flake is transparent again when it is
    // destroyed.
    s->Append(gf::Tween::FadeTo(r, 0.9f, life * 0.3f))->AppendInterval(life * 0.3f)->Append(gf::Tween::FadeTo(r, 0, life * 0.4f));
    gf::Tween::MoveTo(f, {f->localPosition.x + gf::Random::Range(-0.4f, 0.4f), f->localPosition.y - 1.5f, -0.5f}, life)
        ->SetEase(gf::Ease::Linear);
    gf::Tween::RotateTo(f, gf::Random::Range(-180.f, 180.f), life)->SetEase(gf::Ease::Linear);
    gf::GameObject::Destroy(f, life);
  }
}
