// Run checks: which jewels clear, where bombs and type-9 jewels appear, and the clear award.
#include <ostream>
#include <set>

#include "board_fixture.hpp"

namespace {

struct P {
  int x, y;
};
struct RunCase {
  const char* name;
  std::vector<P> kind2 = {};                 // kind-2 jewels
  std::vector<std::pair<P, int>> codes = {};
  // A negative x means none, here and in powerAt, and the test then skips that step.
  P bombAlready{-1, -1};                     // a kind-2 jewel that already is a bomb jewel
  // Only this jewel's check is run, so the choice changes the result: four in a row leave a bomb
  // jewel when the second from the left is checked, but when the right end is checked that second
  // jewel stays without a power-up.
  P checked = {};
  std::vector<P> cleared = {};               // gone right after the check
  std::vector<P> kept = {};                  // still on the board
  P powerAt{-1, -1};
  int power = 0, kind = 2;
  std::vector<P> clearedLater = {};          // gone once the clears' power-ups have fired
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Takes only the parameter interface, because BoardTest already is a test fixture and
// TestWithParam would bring in testing::Test a second time.
class Runs : public BoardTest, public testing::WithParamInterface<RunCase> {};
using RunsBoard = BoardTest;

TEST_P(Runs, ClearAndPowerUpPositions) {
  const RunCase& c = GetParam();
  BoardGrid g = FilledGrid(1);
  g[6][8] = 15;  // an ice cell: random strikes hit its overlay first, so they leave the runs alone
  for (auto& [p, code] : c.codes) g[p.x][p.y] = code;
  CellScript::GribCreate(g);
  for (P p : c.kind2) Put(p.x, p.y, 2);
  if (c.bombAlready.x >= 0) JewelSpawn::At(c.bombAlready.x, c.bombAlready.y)->PowerUp = 1;
  FillRest();
  Frame();  // cells start and take their overlays

  JewelSpawn::At(c.checked.x, c.checked.y)->JewelProcessing();
  // Looks at the run's own clears first; clears caused by a power-up are awaited in the further
  // 0.3 s below.
  Run(0.05);
  for (P p : c.cleared) EXPECT_TRUE(Gone(p.x, p.y)) << p.x << "," << p.y;
  for (P p : c.kept) EXPECT_FALSE(Gone(p.x, p.y)) << p.x << "," << p.y;
  if (c.powerAt.x >= 0) {
    Jewel* j = JewelSpawn::At(c.powerAt.x, c.powerAt.y);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->PowerUp, c.power);
    EXPECT_EQ(j->type, c.kind);
  }
  Run(0.3);
  for (P p : c.clearedLater) EXPECT_TRUE(Gone(p.x, p.y)) << p.x << "," << p.y;
}

// With code 25 on (3, 0), a check from (2, 0) finds only (1, 0) beside it, two in all, and nothing
// clears. Checked from (3, 0) itself, the overlay on its own cell does not count and the run of
// three clears. In the last case the bomb place (3, 0) already holds a bomb jewel, so no new one
// is made: all four jewels clear, and the old bomb then takes (2, 1), (3, 1) and (4, 1), the cells
// above it within its square.
INSTANTIATE_TEST_SUITE_P(
    Table, Runs,
    testing::Values(
        RunCase{.name = "row_of_three",
                .kind2 = {{1, 0}, {2, 0}, {3, 0}},
                .checked = {2, 0},
                .cleared = {{1, 0}, {2, 0}, {3, 0}}},
        RunCase{.name = "overlay_cell_is_no_neighbour",
                .kind2 = {{1, 0}, {2, 0}, {3, 0}},
                .codes = {{{3, 0}, 25}},
                .checked = {2, 0},
                .kept = {{1, 0}, {2, 0}, {3, 0}}},
        RunCase{.name = "overlay_cell_checked_itself",
                .kind2 = {{1, 0}, {2, 0}, {3, 0}},
                .codes = {{{3, 0}, 25}},
                .checked = {3, 0},
                .cleared = {{1, 0}, {2, 0}, {3, 0}}},
        RunCase{.name = "four_bomb_second_from_left",
                .kind2 = {{2, 0}, {3, 0}, {4, 0}, {5, 0}},
                .checked = {3, 0},
                .cleared = {{2, 0}, {4, 0}, {5, 0}},
                .kept = {{3, 0}},
                .powerAt = {3, 0},
                .power = 1},
        RunCase{.name = "four_checked_off_the_bomb_place",
                .kind2 = {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                .checked = {3, 0},
                .cleared = {{0, 0}, {2, 0}, {3, 0}},
                .kept = {{1, 0}},
                .powerAt = {1, 0},
                .power = 0},
        RunCase{.name = "column_four_bomb_second_from_bottom",
                .kind2 = {{4, 2}, {4, 3}, {4, 4}, {4, 5}},
                .checked = {4, 3},
                .cleared = {{4, 2}, {4, 4}, {4, 5}},
                .kept = {{4, 3}},
                .powerAt = {4, 3},
                .power = 1},
        RunCase{.name = "crossing_makes_type9",
                .kind2 = {{1, 4}, {2, 4}, {3, 4}, {2, 3}, {2, 5}},
                .checked = {2, 4},
                .cleared = {{1, 4}, {3, 4}, {2, 3}, {2, 5}},
                .kept = {{2, 4}},
                .powerAt = {2, 4},
                .power = 9,
                .kind = 9},
        RunCase{.name = "column_five_checked_at_the_end",
                .kind2 = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},
                .checked = {0, 0},
                .cleared = {{0, 0}},
                .kept = {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        RunCase{.name = "row_five_makes_type9_in_the_middle",
                .kind2 = {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}},
                .checked = {3, 6},
                .cleared = {{1, 6}, {2, 6}, {4, 6}, {5, 6}},
                .kept = {{3, 6}},
                .powerAt = {3, 6},
                .power = 9,
                .kind = 9},
        RunCase{.name = "four_whose_bomb_place_is_a_bomb",
                .kind2 = {{2, 0}, {3, 0}, {4, 0}, {5, 0}},
                .bombAlready = {3, 0},
                .checked = {3, 0},
                .cleared = {{2, 0}, {3, 0}, {4, 0}, {5, 0}},
                .clearedLater = {{2, 1}, {3, 1}, {4, 1}}}),
    [](const testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// Code 2 gives each cell two layers. The run leaves its bomb jewel standing on (3, 0), yet that
// cell goes from 2 to 1 like a cleared one. The strike takes just the overlay at (6, 8): the map
// code goes from 15 to 1 and the single layer beneath stays.
TEST_F(RunsBoard, BombJewelTakesALayerAndFiresAStrike) {
  BoardGrid g = FilledGrid(2);
  g[6][8] = 15;
  CellScript::GribCreate(g);
  for (int x = 2; x <= 5; ++x) Put(x, 0, 2);
  FillRest();
  Frame();
  JewelSpawn::At(3, 0)->JewelProcessing();
  Run(0.05);
  EXPECT_EQ(CellScript::CellAt(3, 0)->Type, 1);  // the bomb's own cell lost one of its two layers
  EXPECT_EQ(CellScript::CellAt(6, 8)->Type, 1);  // the strike opened the ice first
  EXPECT_EQ(CellScript::map[6][8], 1);
}

TEST_F(RunsBoard, OneClearSoundPerRunAndRefillAfterTheLastClear) {
  AllCells(1);
  for (int x = 1; x <= 3; ++x) Put(x, 0, 2);
  FillRest();
  // Held by pointer before the clear, so that the same jewel can be followed from (2, 1) to (2,
  // 0). It must still be waiting at 0.3 s and have moved by 0.55 s.
  Jewel* above = JewelSpawn::At(2, 1);
  JewelSpawn::At(2, 0)->JewelProcessing();
  Run(0.3);
  EXPECT_EQ(SoundCount("ClearSound"), 1);
  EXPECT_EQ(above->PosMap, Pos(2, 1));  // still waiting for the drop delay
  Run(0.25);
  EXPECT_EQ(above->PosMap, Pos(2, 0));
  EXPECT_EQ(MapLoader::score, 30);  // three jewels at combo step 0
}

TEST_F(RunsBoard, ClearAwardStepsWithTheComboAndCapsAt130) {
  AllCells(1);
  FillRest();
  // The figures fit 10 points plus 10 for every three full combo steps: 38 / 3 gives 12, so 10 +
  // 120 = 130. At 39 the same sum would be 140, and the cap holds it at 130.
  struct { int combo; int64_t points; } table[] = {{0, 10}, {3, 20}, {38, 130}, {39, 130}, {80, 130}};
  for (auto& row : table) {
    EffectTimer::Combo = row.combo;
    const int64_t before = MapLoader::score;
    Effect::SpawnNumber({0, 0, 0}, nullptr, {}, 0.5f);
    EXPECT_EQ(MapLoader::score - before, row.points) << row.combo;
  }
}

}  // namespace
