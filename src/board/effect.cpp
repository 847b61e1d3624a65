// Effects from the object pool, overlays on jewels, and the clear award.
#include "board/effect.hpp"

#include "board/board_picture.hpp"
#include "board/board_sound.hpp"
#include "board/editor_match.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "level/effect_timer.hpp"
#include "level/menu.hpp"

namespace {
// Shows pooled effects for a set time, keeps overlays on a jewel's render child, and books the
// award for a cleared jewel. The timed effects go through Timed, which schedules the return to the
// pool as it spawns and yields null when the template is missing. The overlay makers share
// AttachOverlay, so a jewel carries one at a time. SpawnNumber feeds the shared combo and
// counters, which in turn set off strikes and new lightning jewels.
gf::GameObject* Timed(const gf::PrefabRef& t, gf::Vec3 pos, float seconds) {
  if (!t) return nullptr;
  gf::GameObject* o = gf::ObjectPool::Get().Spawn(t, nullptr, pos);
  gf::ObjectPool::Get().Despawn(o, seconds);
  return o;
}
// World position of a board point through the jewel container.
gf::Vec3 BoardPoint(float x, float y) {
  if (JewelSpawn::Instance) return JewelSpawn::Instance->gameObject()->TransformPoint({x, y, -1.2f});
  return {x, y, -1.2f};
}
}  // namespace

gf::GameObject* Effect::SpawnBoom(gf::Vec3 pos, const gf::PrefabRef& t, float seconds) {
  BoardSound::Play("BombSound");
  return Timed(t, {pos.x, pos.y, -1.2f}, seconds);
}

gf::GameObject* Effect::RowLighting(float y, const gf::PrefabRef& t) {
  BoardSound::Play("ElecSound");
  // Columns are numbered from 0, so the middle is (n - 1) / 2: 3 for seven columns, 3.5 for eight.
  // The y passed in is used as a world height.
  gf::Vec3 centre = BoardPoint((board::kCols - 1) / 2.f, 0);
  return Timed(t, {centre.x, y, -1.2f}, 1.2f);
}

gf::GameObject* Effect::ColumnLighting(float x, const gf::PrefabRef& t) {
  BoardSound::Play("ElecSound");
  gf::Vec3 centre = BoardPoint(0, (board::kRows - 1) / 2.f);
  // The column beam is drawn upright; only the row beam lies along its row.
  return Timed(t, {x, centre.y, -1.2f}, 1.2f);
}

gf::GameObject* Effect::LightingPoint(gf::Vec3 pos, const gf::PrefabRef& t) {
  BoardSound::Play("blitzSound");
  return Timed(t, {pos.x, pos.y, -1.2f}, 0.7f);
}

void Effect::ClearOverlays(Jewel* j) {
  if (!j || !j->render) return;
  // A copy of the child list, so that despawning cannot disturb the loop.
  std::vector<gf::GameObject*> kids = j->render->children();
  for (gf::GameObject* c : kids)
    if (c->activeSelf() && gf::ObjectPool::Get().IsSpawned(c)) gf::ObjectPool::Get().Despawn(c, 0);
}

gf::GameObject* Effect::AttachOverlay(Jewel* j, const gf::PrefabRef& t, float z, gf::Vec3 scale, float rot) {
  if (!j) return nullptr;
  // Clearing comes before the template test, so a missing template still takes the old overlay
  // off.
  ClearOverlays(j);
  if (!t) return nullptr;
  // The jewel's own depth is subtracted: for a jewel at depth -1, a z of -1.1 becomes -0.1 within
  // it.
  gf::GameObject* o = gf::ObjectPool::Get().Spawn(t, j->render, {0, 0, z - j->gameObject()->localPosition.z});
  o->localScale = scale;
  o->localRotationZ = rot;
  return o;
}

gf::GameObject* Effect::SpawnEnchan(const gf::PrefabRef& t, Jewel* j) {
  return AttachOverlay(j, t, -1.1f, {1, 1, 1}, 0);
}

gf::GameObject* Effect::SpawnType9(const gf::PrefabRef& t, Jewel* j) {
  return AttachOverlay(j, t, -1.1f, {1.44f, 1.44f, 1}, 0);
}

gf::GameObject* Effect::SpawnSet(Jewel* j, const gf::PrefabRef& t, int power) {
  return AttachOverlay(j, t, -1.2f, {1, 1, 1}, power == powerup::kRow ? 90.f : 0.f);
}

gf::GameObject* Effect::SpawnClock(const gf::PrefabRef& t, Jewel* j, float rotation) {
  return AttachOverlay(j, t, -1.1f, {1, 1, 1}, rotation);
}

gf::GameObject* Effect::SpawnStarWin(Jewel* j, const gf::PrefabRef& t, bool isshow) {
  gf::GameObject* o = AttachOverlay(j, t, -1.1f, {1, 1, 1}, 0);
  if (!o) return nullptr;
  o->name = "StarWinA";
  if (auto* anim = o->FindChild("Anim")) anim->SetActive(isshow);
  return o;
}

void Effect::SpawnNumber(gf::Vec3 pos, const gf::PrefabRef& number, const std::vector<std::string>& sprites,
                         float time) {
  EffectTimer::isResetCombo = false;
  // The step is read before Combo grows, so this clear is paid at the combo built by those before
  // it.
  const int k = EffectTimer::ComboStep(EffectTimer::Combo);
  if (!Menu::IsWin && !Menu::IsLose) MapLoader::score += EffectTimer::StepPoints(k);
  if (MapLoader::Mode == 0)
    if (Menu* m = Menu::Find()) m->scoreinc(long(EffectTimer::StepBarPoints(k)));
  if (number) {
    gf::GameObject* o = gf::ObjectPool::Get().Spawn(number, nullptr, {pos.x, pos.y, -1.2f});
    if (auto* p = o->GetComponent<BoardPicture>(); p && k < int(sprites.size())) p->picture = sprites[k];
    gf::ObjectPool::Get().Despawn(o, time);
  }
  MapLoader::Scoreupdate();
  EffectTimer::Combo += 1;
  EditorMatch::bonusLighting += 1;
  EditorMatch::SetCount += 1;
  if (EditorMatch::bonusLighting >= 21) {
    // The count starts again before the strike, so of 60 awards counted from zero the 21st and
    // 42nd call for a strike, while the 30th and 60th call for a lightning jewel.
    EditorMatch::bonusLighting = 0;
    EditorMatch::LightingRandomPoint();
  }
  if (EditorMatch::SetCount >= 30) {
    EditorMatch::SetCount = 0;
    EditorMatch::addLighting();
  }
}
