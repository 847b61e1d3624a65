/*
 * Marks empty board cells that sit below a lock once they have stayed empty for a while. Each
 * frame the component builds a map of where jewels stand, passes it with the board map to
 * WaitingCellsOf, and turns the result into per-cell timers that switch a grid of prepared markers
 * on and off.
 */
#include "level/waiting_cells.hpp"

#include <string>

#include "board/cell_script.hpp"
#include "board/jewel_spawn.hpp"
#include "engine/render/sprite_renderer.hpp"

CellFlags WaitingCellsOf(const BoardGrid& map, const CellFlags& hasJewel) {
  CellFlags waiting{};
  for (int x = 0; x < board::kCols; ++x) {
    int gate = -1;  // the highest lock of the column
    for (int y = 0; y < board::kRows; ++y)
      if (map[x][y] > 0 && map[x][y] % 10 == 4) gate = y;
    // Stops short of the lock's own cell: a lock at y = 5 can mark rows 0 to 4, and gate = -1
    // marks none.
    for (int y = 0; y < gate; ++y) waiting[x][y] = map[x][y] > 0 && !hasJewel[x][y];
  }
  return waiting;
}

bool WaitingCells::shown(int x, int y) const {
  return board::Inside(x, y) && markers_[x][y] && markers_[x][y]->activeSelf();
}

void WaitingCells::Update() {
  gf::GameObject* cells = gf::GameObject::Find("CellContainer");
  if (!cells) return;
  if (!container_) {
    // A holder of their own (the cell container's children are the cells), kept on the cells.
    container_ = gf::GameObject::Create("WaitingMarkers");
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        auto* m = gf::GameObject::Create("Waiting", container_);
        m->localPosition = {static_cast<float>(x), static_cast<float>(y), -0.3f};
        m->AddComponent<gf::SpriteRenderer>("art/overlays/waiting", gf::Vec2{0.96f, 0.96f});
        m->SetActive(false);
        markers_[x][y] = m;
      }
  }
  container_->localPosition = cells->position();
  CellFlags has{};
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) has[x][y] = JewelSpawn::At(x, y) != nullptr;
  const CellFlags waiting = WaitingCellsOf(CellScript::map, has);
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      // One frame in which the cell isn't waiting resets its time to zero, so separate short gaps
      // don't add up.
      emptyFor_[x][y] = waiting[x][y] ? emptyFor_[x][y] + gf::Time::deltaTime : 0.f;
      const bool show = emptyFor_[x][y] >= kDelay;
      if (markers_[x][y]->activeSelf() != show) markers_[x][y]->SetActive(show);
    }
}
