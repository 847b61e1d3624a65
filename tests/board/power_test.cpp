// Power-ups: the bomb at a corner, the row beam through ice, clear-all-of-a-kind, the star.
#include "board_fixture.hpp"

namespace {

using Power = BoardTest;

// The square reaches one cell each way, so at (0, 0) the board edges cut it down to four cells;
// the cells two away must keep their jewels.
TEST_F(Power, BombAtTheCornerClearsItsSquareOnly) {
  AllCells(1);
  FillRest();
  JewelSpawn::At(0, 0)->PowerUp = 1;
  JewelSpawn::At(0, 0)->Destroying();
  Run(0.25);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_TRUE(Gone(x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{2, 0}, {0, 2}, {2, 2}, {2, 1}, {1, 2}}) EXPECT_FALSE(Gone(x, y)) << x << "," << y;
  EXPECT_GE(SoundCount("BombSound"), 2);  // the blast and the burst
}

TEST_F(Power, RowBeamOpensTheIceAndClearsItsJewel) {
  BoardGrid g = FilledGrid(1);
  g[3][4] = 15;
  CellScript::GribCreate(g);
  FillRest();
  // Cells take their overlays as they start, so a frame has to pass before the ice is there to be
  // hit.
  Frame();
  ASSERT_TRUE(CellScript::CellAt(3, 4)->overlay);
  JewelSpawn::At(0, 4)->PowerUp = 2;
  JewelSpawn::At(0, 4)->Destroying();
  Run(0.25);
  EXPECT_EQ(CellScript::map[3][4], 1);
  EXPECT_FALSE(CellScript::CellAt(3, 4)->overlay);
  for (int x = 0; x < board::kCols; ++x) EXPECT_TRUE(Gone(x, 4)) << x;
  EXPECT_FALSE(Gone(3, 5));
  EXPECT_EQ(SoundCount("IceSound"), 1);
}

// The beam starts at row 0 and must clear row 8 as well, which shows that it passes the star on
// row 6 rather than ending there.
TEST_F(Power, ColumnBeamLeavesTheStar) {
  AllCells(1);
  FillRest();
  Jewel* star = JewelSpawn::At(2, 6);
  star->type = 99;
  star->PowerUp = 99;
  JewelSpawn::At(2, 0)->PowerUp = 3;
  JewelSpawn::At(2, 0)->Destroying();
  Run(0.25);
  EXPECT_FALSE(Gone(2, 6));
  EXPECT_FALSE(star->isDestroy);
  EXPECT_TRUE(Gone(2, 5));
  EXPECT_TRUE(Gone(2, 8));
}

TEST_F(Power, ClearAllOfAKindHoldsTheLockAndTheClock) {
  AllCells(1);
  const int at[8][2] = {{0, 0}, {0, 4}, {1, 8}, {2, 2}, {3, 6}, {4, 0}, {5, 5}, {6, 8}};
  for (auto& p : at) Put(p[0], p[1], 4);
  FillRest();
  // Started by hand, so that the stop during the clearing and the restart after it can both be
  // seen.
  Menu::isRun = true;
  EditorMatch::DestroyAllType(JewelSpawn::At(0, 0));
  EXPECT_TRUE(EditorMatch::down);
  EXPECT_FALSE(Menu::isRun);
  const double took = RunUntil([] { return !EditorMatch::down; }, 5);
  EXPECT_NEAR(took, 2.4, 0.05);
  EXPECT_TRUE(Menu::isRun);
  for (auto& p : at) EXPECT_NE(JewelSpawn::Kinds()[p[0]][p[1]], 4) << p[0] << "," << p[1];
  EXPECT_EQ(SoundCount("blitzSound"), 8);
}

// The calls are counted across the whole test: 20 leave the ice alone, the 21st strikes it, 8 more
// make 29 with no lightning jewel, and the 30th makes one and sets SetCount back to 0. No frame
// runs in between, so both effects must happen inside the call itself.
TEST_F(Power, CountersFireAStrikeAt21AndALightningJewelAt30) {
  BoardGrid g = FilledGrid(1);
  g[6][8] = 15;  // the strike's first target
  CellScript::GribCreate(g);
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) Put(x, y, (x + 3 * y) % 6);
  for (int i = 0; i < 20; ++i) Effect::SpawnNumber({}, nullptr, {}, 0.5f);
  EXPECT_EQ(CellScript::map[6][8], 15);
  Effect::SpawnNumber({}, nullptr, {}, 0.5f);
  EXPECT_EQ(CellScript::map[6][8], 1);
  EXPECT_EQ(EditorMatch::bonusLighting, 0);
  auto lightning = [] {
    int n = 0;
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y)
        if (Jewel* j = JewelSpawn::At(x, y); j && (j->PowerUp == 2 || j->PowerUp == 3)) ++n;
    return n;
  };
  for (int i = 0; i < 8; ++i) Effect::SpawnNumber({}, nullptr, {}, 0.5f);
  EXPECT_EQ(lightning(), 0);
  Effect::SpawnNumber({}, nullptr, {}, 0.5f);
  EXPECT_EQ(lightning(), 1);
  EXPECT_EQ(EditorMatch::SetCount, 0);
}

TEST_F(Power, StarFallsToTheLowestCellOfItsColumnAndWins) {
  // Column 3 has cells in rows 2 to 6 only.
  BoardGrid g = FilledGrid(0);
  for (int y = 2; y <= 6; ++y) g[3][y] = 1;
  CellScript::GribCreate(g);
  FillRest();
  Menu* menu = TopPanel();
  (void)menu;
  // Every cell but one is already emptied.
  for (int y = 2; y <= 5; ++y) CellScript::CellAt(3, y)->playAnimation();
  EXPECT_EQ(MapLoader::CellNotEmpty, 1);
  refill->SetEnabled(true);
  JewelSpawn::At(3, 6)->Destroying();  // empties the last cell: the star is asked for
  EXPECT_TRUE(MapLoader::Starwin);
  RunUntil([] { return bool(MapLoader::starwin); }, 3);
  Jewel* star = MapLoader::starwin.get();
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->type, 99);
  EXPECT_EQ(star->PosMap.x, 3);
  EXPECT_FALSE(EditorMatch::down);
  EXPECT_FALSE(Menu::IsWin);
  // Clear what lies under the star until it lands on row 2.
  for (int guard = 0; guard < 8 && !Menu::IsWin; ++guard) {
    // Each clear at row 2 lets the star drop one place. From row 6, the highest cell, four drops
    // are enough, so eight passes leave room. The comparison with star keeps the loop from
    // destroying it once it has landed there.
    if (Jewel* under = JewelSpawn::At(3, 2); under && under != star) under->Destroying();
    Run(1.5);  // drop delay, fall and landing
    if (!Menu::IsWin) {
      EXPECT_GT(star->PosMap.y, 2);  // no win before the lowest cell
    }
  }
  RunUntil([] { return Menu::IsWin; }, 5);
  EXPECT_TRUE(Menu::IsWin);
  EXPECT_EQ(star->PosMap, Pos(3, 2));
}

TEST_F(Power, LastEmptiedCellAsksForTheStarOnce) {
  BoardGrid g = FilledGrid(0);
  // Code 3 means three layers, so it takes all three clips to empty this cell while (1, 0) still
  // holds its one layer: the count goes from 2 to 1.
  g[0][0] = 3;
  g[1][0] = 1;
  CellScript::GribCreate(g);
  Cell* c = CellScript::CellAt(0, 0);
  const char* clips[] = {"redtoblue", "bluetogray", "graytotranf"};
  for (const char* clip : clips) {
    c->playAnimation();
    EXPECT_EQ(c->clip(), clip);
  }
  EXPECT_EQ(MapLoader::CellNotEmpty, 1);
  CellScript::CellAt(1, 0)->playAnimation();
  EXPECT_TRUE(ProcessABC::showstar);
  // Lowered by hand, so that a second request would show. Playing both emptied cells again must
  // neither raise it nor take the count below 0.
  ProcessABC::showstar = false;
  c->playAnimation();
  CellScript::CellAt(1, 0)->playAnimation();
  EXPECT_FALSE(ProcessABC::showstar);
  EXPECT_EQ(MapLoader::CellNotEmpty, 0);
}

TEST_F(Power, ClassicCellsKeepTheirLayers) {
  MapLoader::Mode = 0;
  // An arbitrary count set before the board is built: in mode 0 it has to survive both the
  // building and the animation.
  MapLoader::CellNotEmpty = 5;
  AllCells(3);
  CellScript::CellAt(2, 2)->playAnimation();
  EXPECT_EQ(CellScript::CellAt(2, 2)->Type, 3);
  EXPECT_EQ(MapLoader::CellNotEmpty, 5);
}

}  // namespace
