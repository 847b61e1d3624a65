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
    if (Instance && Instance->next_ < kCells) Instance->MakeCells(kCells);  // the board is read: all of it
    return board::Inside(x, y) ? Cells[x][y].get() : nullptr;
  }
  static void GribCreate(const BoardGrid& map);
  // The play scene's: the cells are made kCellsPerFrame a frame while the container stands out
  // of view (until the board slides in), all at once as soon as it might show or is read.
  static void GribCreateInSlices(const BoardGrid& map);
  static constexpr int kCellsPerFrame = 16;
  bool cellsPending() const { return next_ < kCells; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static constexpr int kCells = board::kCols * board::kRows;
  static void Plan(const BoardGrid& map);
  // Makes the cells up to grid index end (row by row, bottom first, as GribCreate does).
  void MakeCells(int end);
  bool OutOfView() const;
  int next_ = kCells;  // the next grid index (y * SizeX + x) without its cell
  bool startNow_ = false;  // cells made in view set themselves up at once, as a Start would
};
