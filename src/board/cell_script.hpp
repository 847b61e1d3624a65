// CellScript: the cell container: the map grid, the cell grid, cell creation and the board slide.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/board_types.hpp"
#include "engine/engine.hpp"

#include "board/cell.hpp"

class CellScript : public gf::Component {
 public:
  static inline BoardGrid map = FilledGrid(0);
  static inline std::array<std::array<gf::Weak<Cell>, board::kRows>, board::kCols> Cells;
  static inline bool movedone = true;
  static inline CellScript* Instance = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    map = FilledGrid(0);
    Cells = {};
    movedone = true;
    Instance = nullptr;
  }

  static constexpr float kSlideTo = -2.87f;
  static constexpr float kSlideSpeed = 8.f;

  // Scene values.
  gf::PrefabRef cellTemplate;
  std::vector<std::string> cellsprite;      // index 0 is the Classic cell
  std::vector<gf::PrefabRef> CellEffect;    // overlay templates, index units digit - 4
  int SizeX = board::kCols, SizeY = board::kRows;

  static Cell* CellAt(int x, int y) {
    return board::Inside(x, y) ? Cells[x][y].get() : nullptr;
  }
  static void GribCreate(const BoardGrid& map);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
};
