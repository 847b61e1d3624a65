// What the screen fit and the readability helpers cost per frame: the play scene's fit for a
// window shape (run on every resize), the "n0" score text (every frame), the waiting cells
// under locks (every frame in a level) and the goal counts (once a level).
#include <benchmark/benchmark.h>

#include "board/board_types.hpp"
#include "level/fix_screensize.hpp"
#include "level/goal_card.hpp"
#include "level/waiting_cells.hpp"
#include "util/number_text.hpp"

static void BM_FitPlayScene(benchmark::State& state) {
  int w = 432;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FitPlayScene(w, 960));
    w = w == 432 ? 1280 : 432;
  }
}
BENCHMARK(BM_FitPlayScene);

static void BM_FormatN0(benchmark::State& state) {
  const NumberStyle style = NumberStyleOf("C");
  int64_t v = 43250;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatN0(v, style));
    v += 37;
  }
}
BENCHMARK(BM_FormatN0);

static BoardGrid LockedBoard() {
  BoardGrid map = FilledGrid(1);
  for (int x = 0; x < board::kCols; x += 2) map[x][5] = 14;
  return map;
}

static void BM_WaitingCells(benchmark::State& state) {
  const BoardGrid map = LockedBoard();
  CellFlags has{};
  for (auto& c : has) c.fill(true);
  has[0][2] = has[2][1] = false;
  for (auto _ : state) benchmark::DoNotOptimize(WaitingCellsOf(map, has));
}
BENCHMARK(BM_WaitingCells);

static void BM_CountGoal(benchmark::State& state) {
  const BoardGrid map = LockedBoard();
  for (auto _ : state) benchmark::DoNotOptimize(CountGoal(map));
}
BENCHMARK(BM_CountGoal);
