// Run checks: which jewels clear, where bombs and type-9 jewels appear, and the clear award.
// Cases leave trailing fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <set>

#include "board_fixture.hpp"

namespace {

struct P {
  int x, y;
};
struct RunCase {
  const char* name;
  std::vector<P> kind2;           // kind-2 jewels
  std::vector<std::pair<P, int>> codes;
  P bombAlready{-1, -1};          // a kind-2 jewel that already is a bomb jewel
  P checked;
  std::vector<P> cleared;         // gone right after the check
  std::vector<P> kept;            // still on the board
  P powerAt{-1, -1};
  int power = 0, kind = 2;
  std::vector<P> clearedLater;    // gone once the clears' power-ups have fired
};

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

INSTANTIATE_TEST_SUITE_P(
    Table, Runs,
    testing::Values(
        RunCase{"row_of_three", {{1, 0}, {2, 0}, {3, 0}}, {}, {-1, -1}, {2, 0}, {{1, 0}, {2, 0}, {3, 0}}, {}},
        RunCase{"overlay_cell_is_no_neighbour", {{1, 0}, {2, 0}, {3, 0}}, {{{3, 0}, 25}}, {-1, -1}, {2, 0}, {},
                {{1, 0}, {2, 0}, {3, 0}}},
        RunCase{"overlay_cell_checked_itself", {{1, 0}, {2, 0}, {3, 0}}, {{{3, 0}, 25}}, {-1, -1}, {3, 0},
                {{1, 0}, {2, 0}, {3, 0}}, {}},
        RunCase{"four_bomb_second_from_left", {{2, 0}, {3, 0}, {4, 0}, {5, 0}}, {}, {-1, -1}, {3, 0},
                {{2, 0}, {4, 0}, {5, 0}}, {{3, 0}}, {3, 0}, 1},
        RunCase{"four_checked_off_the_bomb_place", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {}, {-1, -1}, {3, 0},
                {{0, 0}, {2, 0}, {3, 0}}, {{1, 0}}, {1, 0}, 0},
        RunCase{"column_four_bomb_second_from_bottom", {{4, 2}, {4, 3}, {4, 4}, {4, 5}}, {}, {-1, -1}, {4, 3},
                {{4, 2}, {4, 4}, {4, 5}}, {{4, 3}}, {4, 3}, 1},
        RunCase{"crossing_makes_type9", {{1, 4}, {2, 4}, {3, 4}, {2, 3}, {2, 5}}, {}, {-1, -1}, {2, 4},
                {{1, 4}, {3, 4}, {2, 3}, {2, 5}}, {{2, 4}}, {2, 4}, 9, 9},
        RunCase{"column_five_checked_at_the_end", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {}, {-1, -1}, {0, 0},
                {{0, 0}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        RunCase{"row_five_makes_type9_in_the_middle", {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}, {}, {-1, -1},
                {3, 6}, {{1, 6}, {2, 6}, {4, 6}, {5, 6}}, {{3, 6}}, {3, 6}, 9, 9},
        RunCase{"four_whose_bomb_place_is_a_bomb", {{2, 0}, {3, 0}, {4, 0}, {5, 0}}, {}, {3, 0}, {3, 0},
                {{2, 0}, {3, 0}, {4, 0}, {5, 0}}, {}, {-1, -1}, 0, 2, {{2, 1}, {3, 1}, {4, 1}}}),
    [](const testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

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
  struct { int combo; int64_t points; } table[] = {{0, 10}, {3, 20}, {38, 130}, {39, 130}, {80, 130}};
  for (auto& row : table) {
    EffectTimer::Combo = row.combo;
    const int64_t before = MapLoader::score;
    Effect::SpawnNumber({0, 0, 0}, nullptr, {}, 0.5f);
    EXPECT_EQ(MapLoader::score - before, row.points) << row.combo;
  }
}

}  // namespace
