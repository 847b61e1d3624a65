// The board side of the boosters and the overlaid-cell rule: armed boosters on the picked jewel,
// the Zeus bolt on the star, and cell hits that leave an overlay's code alone.
#include "board_fixture.hpp"

namespace {

class BoosterBoard : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    touch = gf::GameObject::Create("Touch")->AddComponent<Touch>();
  }
  void Tap(int x, int y) {
    const gf::Vec2 p = camera->WorldToScreenPoint(JewelSpawn::At(x, y)->gameObject()->position());
    gf::Input::PointerPress(p);
    Frame();
    gf::Input::PointerRelease(p);
    Frame();
  }
  static int JewelsLeft() {
    int n = 0;
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) n += JewelSpawn::At(x, y) && !JewelSpawn::At(x, y)->isDestroy;
    return n;
  }
  Touch* touch = nullptr;
};

TEST_F(BoosterBoard, PickedJewelReceivesEveryArmedBooster) {
  AllCells(1);
  FillRest();
  Frame();
  Menu::isBoom = Menu::isRowLighting = Menu::isColumnLighting = 1;
  Tap(3, 4);
  Run(0.3);
  EXPECT_EQ(Menu::isBoom + Menu::isRowLighting + Menu::isColumnLighting, 0);
  for (int x = 0; x < board::kCols; ++x) EXPECT_TRUE(Gone(x, 4)) << "row " << x;
  for (int y = 0; y < board::kRows; ++y) EXPECT_TRUE(Gone(3, y)) << "column " << y;
  for (auto [x, y] : {std::pair{2, 3}, {4, 3}, {2, 5}, {4, 5}}) EXPECT_TRUE(Gone(x, y)) << "bomb " << x << "," << y;
  EXPECT_FALSE(Gone(1, 2));
  EXPECT_FALSE(Gone(5, 6));
}

TEST_F(BoosterBoard, ZeusBoltOnTheStarIsSpentAndClearsNothing) {
  AllCells(1);
  FillRest();
  Jewel* star = JewelSpawn::At(3, 4);
  star->type = 99;
  star->PowerUp = 99;
  Frame();
  const int before = JewelsLeft();
  Menu::isGodLighting = 1;
  Tap(3, 4);
  Run(1);
  EXPECT_EQ(Menu::isGodLighting, 0);
  EXPECT_EQ(JewelsLeft(), before);
  EXPECT_FALSE(star->isDestroy);
  EXPECT_FALSE(EditorMatch::down);
}

TEST_F(BoosterBoard, ZeusBoltClearsEveryJewelOfThePickedKind) {
  AllCells(1);
  const int at[3][2] = {{0, 0}, {3, 4}, {6, 8}};
  std::vector<gf::Weak<Jewel>> kind;
  for (auto& p : at) kind.emplace_back(Put(p[0], p[1], 4));
  FillRest();
  Frame();
  gf::Weak<Jewel> other(JewelSpawn::At(1, 1));
  Menu::isGodLighting = 1;
  Tap(3, 4);
  Run(1.2);  // 0.3 s a jewel
  for (auto& j : kind) EXPECT_TRUE(!j || j->isDestroy);
  EXPECT_TRUE(other && !other->isDestroy);
}

// A cell hit (its jewel cleared in a run) never changes an overlaid cell's code; only the
// overlay hit opens it, to its tens digit.
class OverlaidCell : public BoardTest, public testing::WithParamInterface<int> {};

TEST_P(OverlaidCell, CellHitsLeaveItsCodeAndOnlyTheOverlayHitOpensIt) {
  const int code = GetParam();
  BoardGrid g = FilledGrid(1);
  g[3][4] = code;
  CellScript::GribCreate(g);
  Frame();
  Cell* c = CellScript::CellAt(3, 4);
  const int notEmpty = MapLoader::CellNotEmpty;
  for (int hit = 0; hit < 3; ++hit) c->playAnimation();
  EXPECT_EQ(c->Type, code);
  EXPECT_EQ(CellScript::map[3][4], code);
  EXPECT_FALSE(c->isEmpty);
  EXPECT_EQ(MapLoader::CellNotEmpty, notEmpty);
  Put(3, 4, 2);
  c->RemoveCellEffect();
  EXPECT_EQ(c->Type, code / 10);
  EXPECT_EQ(CellScript::map[3][4], code / 10);
  // Ice breaks with the ice sound, never the lock's.
  if (code % 10 >= 5) {
    EXPECT_EQ(SoundCount("LockSound"), 0);
  }
  EXPECT_EQ(SoundCount(code % 10 >= 5 ? "IceSound" : "LockSound"), 1);
  // Open now, the cell takes layer hits as a plain cell.
  c->playAnimation();
  EXPECT_EQ(c->Type, code / 10 - 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, OverlaidCell, testing::Values(15, 25, 35, 14, 24));

}  // namespace
