// The star once it is on the board: a swap that brings it to the bottom wins, a type-9 jewel
// cannot take it, a rebuilt board keeps it where it stood, and strikes dig only beneath it.
#include <cmath>

#include "board_fixture.hpp"

namespace {

class StarRules : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    touch = gf::GameObject::Create("Touch")->AddComponent<Touch>();
  }
  Jewel* Star(int x, int y) {
    Jewel* s = Put(x, y, 99);
    s->PowerUp = 99;
    MapLoader::starwin = s;
    return s;
  }
  static int StarsOnBoard() {
    int n = 0;
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y)
        if (Jewel* j = JewelSpawn::At(x, y); j && j->type == 99) ++n;
    return n;
  }
  Touch* touch = nullptr;
};

TEST_F(StarRules, ASwapThatBringsTheStarOntoTheLowestCellWinsAndOneHigherDoesNot) {
  struct Case {
    int starRow;
    bool wins;
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.starRow);
    SetUp();
    TopPanel();
    AllCells(1);
    Jewel* star = Star(3, c.starRow);
    // Kind 2 moved up into the star's place lines up with the two on its left.
    Jewel* partner = Put(3, c.starRow - 1, 2);
    Put(1, c.starRow, 2);
    Put(2, c.starRow, 2);
    FillRest();
    Frame();
    touch->WaitToBack(star, partner);
    ASSERT_EQ(star->PosMap, Pos(3, c.starRow - 1)) << "the swap is accepted";
    RunUntil([] { return Menu::IsWin; }, 1);
    EXPECT_EQ(Menu::IsWin, c.wins);
    EXPECT_EQ(std::lround(star->gameObject()->localPosition.y), c.starRow - 1);
    TearDown();
  }
}

TEST_F(StarRules, ATypeNineJewelSwappedWithTheStarIsAnOrdinaryRefusedSwap) {
  for (bool nineFirst : {true, false}) {
    SCOPED_TRACE(nineFirst ? "type-9 jewel moved" : "star moved");
    SetUp();
    AllCells(1);
    Jewel* nine = Put(3, 3, 9);
    nine->PowerUp = 9;
    Jewel* star = Star(3, 4);
    FillRest();
    Frame();
    if (nineFirst) touch->WaitToBack(nine, star);
    else touch->WaitToBack(star, nine);
    EXPECT_FALSE(EditorMatch::down) << "no clear-all-of-a-kind";
    EXPECT_EQ(SoundCount("UnswapSound"), 1);
    Run(0.5);
    EXPECT_FALSE(nine->isDestroy);
    EXPECT_EQ(JewelSpawn::At(3, 3), nine);
    EXPECT_EQ(JewelSpawn::At(3, 4), star);
    TearDown();
  }
}

TEST_F(StarRules, ARebuiltBoardHasTheStarAgainWhereItStood) {
  AllCells(1);
  FillRest();
  Jewel* old = JewelSpawn::At(4, 6);
  old->type = 99;
  old->PowerUp = 99;
  MapLoader::starwin = old;
  JewelSpawn::isRespawn = true;
  Frame();
  Jewel* star = JewelSpawn::At(4, 6);
  ASSERT_NE(star, nullptr);
  EXPECT_NE(star, old);
  EXPECT_EQ(star->type, 99);
  EXPECT_EQ(star->PowerUp, 99);
  EXPECT_EQ(MapLoader::starwin.get(), star);
  EXPECT_FALSE(star->picture->shown);
  EXPECT_NE(star->gameObject()->FindChild("Render")->FindChild("StarWinA"), nullptr);
  EXPECT_EQ(StarsOnBoard(), 1);
}

TEST_F(StarRules, OnceEveryCellIsEmptiedStrikesClearOnlyBeneathTheStar) {
  struct Case {
    int starRow;
  } cases[] = {{5}, {0}};  // on the bottom cell nothing is beneath the star
  for (const auto& c : cases) {
    SCOPED_TRACE(c.starRow);
    SetUp();
    AllCells(1);
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        Cell* cell = CellScript::CellAt(x, y);
        cell->Type = 0;
        cell->isEmpty = true;
      }
    MapLoader::CellNotEmpty = 0;
    MapLoader::Starwin = true;
    Star(4, c.starRow);
    FillRest();
    Frame();
    // Thirty strikes reach each of the few jewels beneath the star, and nothing else.
    for (int i = 0; i < 30; ++i) EditorMatch::LightingRandomPoint();
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y)
        EXPECT_EQ(Gone(x, y), x == 4 && y < c.starRow) << x << "," << y;
    EXPECT_EQ(JewelSpawn::At(4, c.starRow), MapLoader::starwin.get());
    TearDown();
  }
}

}  // namespace
