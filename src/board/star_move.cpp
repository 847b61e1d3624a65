// The flying star: follows the star jewel, then lights its overlay and goes back to the pool.
#include "board/star_move.hpp"

#include <cmath>

#include "board/jewel.hpp"
#include "board/map_loader.hpp"

// Started on enabling, so a star reused from the pool runs its arrival again.
void StarMove::OnEnable() { StartCoroutine(Arrive()); }

void StarMove::Update() {
  Jewel* s = MapLoader::starwin.get();
  if (!s) {
    X = Y = -1;
    return;
  }
  const gf::Vec3 target = s->gameObject()->position();
  X = target.x;
  Y = target.y;
  gf::Vec3 p = gameObject()->position();
  const float dt = gf::Time::smoothDeltaTime;
  // Both axes must be within 0.15 to snap. Otherwise each axis closes in at its own speed, so the
  // path is usually not a straight line.
  if (std::fabs(p.x - X) <= kSnap && std::fabs(p.y - Y) <= kSnap) {
    p.x = X;
    p.y = Y;
  } else {
    p.x = gf::MoveTowards(p.x, X, kSpeedX * dt);
    p.y = gf::MoveTowards(p.y, Y, kSpeedY * dt);
  }
  gameObject()->SetPosition(p);
}

gf::Routine StarMove::Arrive() {
  co_await gf::Seconds(0.74);
  co_await gf::Seconds(1.5);
  // The star jewel is looked up again after 2.24 s of waiting, since it may be gone by then.
  if (Jewel* s = MapLoader::starwin.get())
    if (gf::GameObject* o = s->render ? s->render->FindChild("StarWinA") : nullptr)
      if (gf::GameObject* anim = o->FindChild("Anim")) anim->SetActive(true);
  gf::ObjectPool::Get().Despawn(gameObject(), 0);
}
