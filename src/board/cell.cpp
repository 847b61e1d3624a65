// A cell's layers and overlay: hits from clears, power-ups and neighbours.
#include "board/cell.hpp"

#include "board/board_picture.hpp"
#include "board/board_sound.hpp"
#include "board/cell_script.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"

void Cell::Start() {
  x = Ix(gameObject()->localPosition.x);
  y = Ix(gameObject()->localPosition.y);
  if (Type >= 11 && !overlay) AttachOverlay();  // made in view, the board set it up already
}

void Cell::AttachOverlay() {
  const int u = Type % 10;
  const int index = u - 4;
  if (index < 0 || index >= int(CellEffect.size()) || !CellEffect[index]) {
    gf::Log::Error("cell code " + std::to_string(Type) + " names no overlay");
    return;
  }
  gf::GameObject* o = gf::ObjectPool::Get().Spawn(CellEffect[index], gameObject(), {0, 0, -1.2f});
  o->localScale = (u == 5) ? gf::Vec3{0.4f, 0.41f, 1.f} : gf::Vec3{1.f, 1.f, 1.f};
  // The break animation waits until the overlay goes.
  if (auto* b = o->FindChild("Break")) b->SetActive(false);
  overlay = o;
}

void Cell::Play(const char* clipName) {
  if (auto* p = gameObject()->GetComponent<BoardPicture>()) p->PlayClip(clipName);
}

std::string Cell::clip() const {
  auto* p = gameObject()->GetComponent<BoardPicture>();
  return p ? p->clip : std::string();
}

void Cell::playAnimation() {
  RemoveMarker();
  if (MapLoader::Mode == 0) return;
  // An overlaid cell (lock or ice) keeps its code: only an overlay hit takes the overlay off.
  // Lowering the code here would turn ice into a lock (25 into 24) or leave a code no overlay
  // hit can open.
  if (Type >= 11) return;
  if (Type < 0) Type = 0;
  if (Type > 0) {
    if (Type == 3) Play("redtoblue");
    else if (Type == 2) Play("bluetogray");
    else if (Type == 1) Play("graytotranf");
    --Type;
    if (Type > 0) return;
  }
  if (Type == 0 && !isEmpty) {
    isEmpty = true;
    --MapLoader::CellNotEmpty;
    if (MapLoader::CellNotEmpty <= 0 && !MapLoader::Starwin) {
      MapLoader::Starwin = true;
      ProcessABC::showstar = true;
    }
  }
}

bool Cell::checkmap() const {
  for (int r = y + 1; r < board::kRows; ++r)
    if (board::IsLockCode(CellScript::map[x][r])) return false;
  return true;
}

void Cell::RemoveCellEffect() {
  if (Type < 11) return;
  const int u = Type % 10;
  const int t = Type / 10;
  Type = t;
  CellScript::map[x][y] = t;
  Jewel* j = JewelSpawn::At(x, y);
  if (j) j->JewelProcessing();
  // The overlay goes with its break whether or not a jewel stands here: a lock picture on a
  // cell that no longer locks would tell the player the wrong thing.
  if (gf::GameObject* o = overlay.get()) {
    if (auto* b = o->FindChild("Break")) b->SetActive(true);
    gf::ObjectPool::Get().Despawn(o, 0.5f);
    overlay = nullptr;
    BoardSound::Play(u == 4 && checkmap() ? "LockSound" : "IceSound");
  }
}

void Cell::AddMarker(gf::GameObject* m) {
  RemoveMarker();
  m->SetParent(gameObject());
  m->localPosition = {0, 0, -1.1f};
  marker = m;
}

void Cell::RemoveMarker() {
  // The marker is held by reference, so an overlay on the same cell is never taken instead.
  if (gf::GameObject* m = marker.get()) gf::GameObject::Destroy(m);
  marker = nullptr;
}
