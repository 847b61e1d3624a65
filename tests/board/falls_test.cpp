// Falls through holes and stops at locks, the refill and its timing.
#include "board_fixture.hpp"

namespace {

using Falls = BoardTest;

// Column 0 only: the given codes from row 0 upward.
void Column(BoardTest& t, std::vector<int> codes) {
  BoardGrid g = FilledGrid(0);
  for (int y = 0; y < int(codes.size()); ++y) g[0][y] = codes[y];
  CellScript::GribCreate(g);
}

TEST_F(Falls, ClearedMiddleFallsAndThreeNewJewelsLandTogether) {
  Column(*this, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  FillRest();
  Jewel* was5 = JewelSpawn::At(0, 5);
  Jewel* was8 = JewelSpawn::At(0, 8);
  for (int y = 2; y <= 4; ++y) JewelSpawn::At(0, y)->Destroying();
  Run(0.4);
  EXPECT_EQ(was5->PosMap, Pos(0, 5));
  Run(0.1);
  EXPECT_EQ(was5->PosMap, Pos(0, 2));
  EXPECT_EQ(was8->PosMap, Pos(0, 5));
  Jewel* fresh[3] = {JewelSpawn::At(0, 6), JewelSpawn::At(0, 7), JewelSpawn::At(0, 8)};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(fresh[i], nullptr);
  }
  // Stacked at 11, 12, 13 when made; a frame or two of falling has passed since.
  const float y0 = fresh[0]->gameObject()->localPosition.y;
  EXPECT_GT(y0, 10.5f);
  EXPECT_LE(y0, 11.f);
  for (int i = 1; i < 3; ++i) EXPECT_FLOAT_EQ(fresh[i]->gameObject()->localPosition.y - y0, float(i));
  int landed[3] = {-1, -1, -1};
  for (int f = 0; f < 120; ++f) {
    Frame();
    for (int i = 0; i < 3; ++i)
      if (landed[i] < 0 && fresh[i]->baseY == -1) landed[i] = f;
  }
  EXPECT_GE(landed[0], 0);
  EXPECT_EQ(landed[0], landed[1]);
  EXPECT_EQ(landed[1], landed[2]);
}

TEST_F(Falls, JewelPassesAHole) {
  Column(*this, {1, 1, 1, 0, 1, 1, 1, 1, 1});
  FillRest();
  Jewel* was2 = JewelSpawn::At(0, 2);
  Jewel* was4 = JewelSpawn::At(0, 4);
  Jewel* was8 = JewelSpawn::At(0, 8);
  JewelSpawn::At(0, 1)->Destroying();
  Run(0.5);
  EXPECT_EQ(was2->PosMap, Pos(0, 1));
  EXPECT_EQ(was4->PosMap, Pos(0, 2));
  EXPECT_EQ(was8->PosMap, Pos(0, 7));
  EXPECT_EQ(JewelSpawn::At(0, 3), nullptr);
}

TEST_F(Falls, LockStopsFallsAndRefills) {
  Column(*this, {1, 1, 1, 1, 14, 1, 1, 1, 1});
  FillRest();
  Jewel* onLock = JewelSpawn::At(0, 4);
  JewelSpawn::At(0, 1)->Destroying();
  JewelSpawn::At(0, 6)->Destroying();
  Run(2.5);
  EXPECT_EQ(onLock->PosMap, Pos(0, 4));     // a jewel on a lock never falls
  EXPECT_NE(JewelSpawn::At(0, 1), nullptr);  // the jewels below the lock closed the gap...
  EXPECT_EQ(JewelSpawn::At(0, 3), nullptr);  // ...and nothing refills below the lock
  for (int y = 5; y <= 8; ++y) EXPECT_NE(JewelSpawn::At(0, y), nullptr) << y;
}

TEST_F(Falls, FirstFillLeavesBelowALockEmptyAndSkipsItsRunCheck) {
  BoardGrid g = FilledGrid(1);
  g[3][4] = 14;
  CellScript::GribCreate(g);
  spawn->StartGameSpawn(CellScript::map);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(JewelSpawn::At(3, y), nullptr) << y;
  EXPECT_NE(JewelSpawn::At(3, 4), nullptr);
  EXPECT_TRUE(FindPossibleMove(CellScript::map, JewelSpawn::Kinds()).has_value());
}

TEST_F(Falls, ALaterClearRestartsTheDropDelay) {
  Column(*this, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  FillRest();
  Jewel* top = JewelSpawn::At(0, 8);
  JewelSpawn::At(0, 0)->Destroying();
  Run(0.3);
  JewelSpawn::At(0, 3)->Destroying();
  Run(0.35);  // 0.65 s after the first clear, 0.35 s after the second
  EXPECT_EQ(top->PosMap, Pos(0, 8));
  Run(0.15);
  EXPECT_EQ(top->PosMap, Pos(0, 6));
}

TEST_F(Falls, WithRefillsOffJewelsFallButNoneAppear) {
  Column(*this, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  FillRest();
  JewelSpawn::spawnStart = false;
  JewelSpawn::At(0, 0)->Destroying();
  Run(0.6);
  EXPECT_EQ(JewelSpawn::At(0, 8), nullptr);
  EXPECT_NE(JewelSpawn::At(0, 0), nullptr);
}

TEST_F(Falls, ClassicRefillsNeverMakeClockJewels) {
  MapLoader::Mode = 0;
  AllCells(1);
  for (int i = 0; i < 3000; ++i) {
    Jewel* j = spawn->Spawn(0, 0);
    ASSERT_NE(j->PowerUp, 4);
    ASSERT_LE(j->type, 6);
    gf::GameObject::Destroy(j->gameObject());
  }
}

TEST_F(Falls, BoardWithoutAnyPossibleSwapStillFillsAndSaysSo) {
  // Three cells in an L: a swap can never complete a line of three.
  BoardGrid g = FilledGrid(0);
  g[0][0] = g[1][0] = g[0][1] = 1;
  CellScript::GribCreate(g);
  std::vector<std::string> log;
  int id = gf::Log::AddListener([&](gf::LogLevel, std::string_view s) { log.emplace_back(s); });
  spawn->StartGameSpawn(CellScript::map);
  gf::Log::RemoveListener(id);
  EXPECT_NE(JewelSpawn::At(0, 0), nullptr);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(Falls, UnluckyBoardGetsAPlantedSwap) {
  // One row of five cells with seven kinds: rolls often hold no swap, the planted one always does.
  MapLoader::Mode = 0;
  BoardGrid g = FilledGrid(0);
  for (int x = 0; x < 5; ++x) g[x][0] = 1;
  for (int seed = 0; seed < 40; ++seed) {
    gf::Random::InitState(seed);
    BoardGrid kinds = JewelSpawn::RollFill(g, kNoPos);
    EXPECT_TRUE(FindPossibleMove(g, kinds).has_value()) << seed;
  }
}

}  // namespace
