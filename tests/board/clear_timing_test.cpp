// A bomb's whole square, and the clear step's pace: a cleared jewel leaves the board at once but
// bursts and fires its power-up 0.2 s later, so chains of power-ups follow 0.2 s apart.
#include "board_fixture.hpp"

namespace {

using ClearTiming = BoardTest;

constexpr double kFrame = 1.0 / 60;

TEST_F(ClearTiming, BombInTheMiddleClearsTheRowsAboveAndBelowItToo) {
  BoardGrid g = FilledGrid(1);
  g[2][3] = 15;  // ice in the square: its jewel stays, the ice is hit
  CellScript::GribCreate(g);
  Jewel* star = Put(4, 5, 99);
  star->PowerUp = 99;
  FillRest();
  Frame();
  Jewel* bomb = JewelSpawn::At(3, 4);
  bomb->PowerUp = 1;
  bomb->Destroying();
  Run(0.25);
  for (auto [x, y] : {std::pair{2, 5}, {3, 5}, {2, 4}, {4, 4}, {3, 3}, {4, 3}, {3, 4}})
    EXPECT_TRUE(Gone(x, y)) << x << "," << y;
  EXPECT_FALSE(Gone(4, 5)) << "the star is never cleared";
  EXPECT_FALSE(star->isDestroy);
  EXPECT_FALSE(Gone(2, 3)) << "a jewel on ice is not cleared, its ice is hit";
  EXPECT_EQ(CellScript::map[2][3], 1);
  // The ring just outside the square.
  for (auto [x, y] : {std::pair{1, 4}, {5, 4}, {3, 2}, {3, 6}, {1, 3}, {5, 5}, {2, 6}, {4, 2}})
    EXPECT_FALSE(Gone(x, y)) << x << "," << y;
}

TEST_F(ClearTiming, PowerUpsFireTwoTenthsOfASecondAfterTheirClearAndChainAtThatPace) {
  AllCells(1);
  FillRest();
  Frame();
  Jewel* row = JewelSpawn::At(3, 4);
  row->PowerUp = 2;
  JewelSpawn::At(5, 4)->PowerUp = 3;  // in the row: its column goes one clear step later
  row->Destroying();
  // Off the board at once, its cell hit at once.
  EXPECT_TRUE(Gone(3, 4));
  EXPECT_TRUE(row->isDestroy);
  EXPECT_EQ(CellScript::CellAt(3, 4)->Type, 0);
  EXPECT_EQ(SoundCount("BombSound"), 0);

  const double burst = RunUntil([&] { return SoundCount("BombSound") > 0; }, 1);
  EXPECT_NEAR(burst, 0.2, kFrame * 1.5);
  EXPECT_TRUE(Gone(0, 4));
  EXPECT_TRUE(Gone(6, 4));
  EXPECT_FALSE(Gone(5, 0)) << "the column waits for its own jewel's clear step";
  const double column = RunUntil([] { return Gone(5, 0); }, 1);
  EXPECT_NEAR(column, 0.2, kFrame * 1.5);
  EXPECT_TRUE(Gone(5, 8));
  EXPECT_FALSE(Gone(4, 0));
}

}  // namespace
