// Empty cells under a lock wait for it to open (nothing falls past a lock and refills start
// above it); they show a "waiting" pattern instead of looking broken.
#pragma once
#include <array>

#include "board/board_types.hpp"
#include "engine/component.hpp"

namespace gf {
class GameObject;
}  // namespace gf

// Cells that are empty and cannot fill yet: not a hole, no jewel, below the column's highest lock.
// hasJewel[x][y] tells whether a jewel stands there.
using CellFlags = std::array<std::array<bool, board::kRows>, board::kCols>;
CellFlags WaitingCellsOf(const BoardGrid& map, const CellFlags& hasJewel);

class WaitingCells : public gf::Component {
 public:
  // How long a cell stays empty before it shows the pattern: falls fill most cells sooner.
  static constexpr float kDelay = 0.6f;
  void Update() override;
  bool shown(int x, int y) const;

 private:
  gf::GameObject* container_ = nullptr;
  std::array<std::array<gf::GameObject*, board::kRows>, board::kCols> markers_{};
  std::array<std::array<float, board::kRows>, board::kCols> emptyFor_{};
};
