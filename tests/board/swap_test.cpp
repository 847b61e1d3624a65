// Swap acceptance and refusal with nudges, and the no-moves handling of both modes.
#include "board_fixture.hpp"

namespace {

class Swaps : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    touch = gf::GameObject::Create("Touch")->AddComponent<Touch>();
  }
  Touch* touch = nullptr;
};

// Moving the kind 1 jewel from (2,1) to (2,0) completes the row (0,0), (1,0), (2,0). The positions
// are already exchanged when WaitToBack returns, but clearing the run takes frames, hence the
// short Run before isDestroy is read.
TEST_F(Swaps, SlideThatMakesARunIsAccepted) {
  AllCells(1);
  Put(0, 0, 1);
  Put(1, 0, 1);
  Jewel* mover = Put(2, 1, 1);
  Jewel* other = Put(2, 0, 3);
  FillRest();
  Frame();
  touch->WaitToBack(mover, other);
  EXPECT_EQ(mover->PosMap, Pos(2, 0));
  EXPECT_EQ(other->PosMap, Pos(2, 1));
  Run(0.1);
  EXPECT_TRUE(mover->isDestroy);
  EXPECT_FALSE(other->isDestroy);
}

struct Nudge {
  const char* name;
  int bx, by;  // partner of the jewel at (3, 3)
  int stateA, stateB;
};
void PrintTo(const Nudge& n, std::ostream* os) { *os << n.name; }

class Refused : public Swaps, public testing::WithParamInterface<Nudge> {};

TEST_P(Refused, BothJewelsNudgeAndStay) {
  const Nudge& n = GetParam();
  AllCells(1);
  FillRest();
  Frame();
  Jewel* a = JewelSpawn::At(3, 3);
  Jewel* b = JewelSpawn::At(n.bx, n.by);
  touch->WaitToBack(a, b);
  EXPECT_EQ(a->State(), n.stateA);
  EXPECT_EQ(b->State(), n.stateB);
  EXPECT_EQ(SoundCount("UnswapSound"), 1);
  Run(0.2);
  EXPECT_EQ(a->State(), 100);
  EXPECT_EQ(JewelSpawn::At(3, 3), a);
  EXPECT_EQ(JewelSpawn::At(n.bx, n.by), b);
}

// The codes belong to directions, not to the first or second jewel: moving right is 13 and left is
// 12, so a partner on the other side exchanges them. Up and down do the same with 10 and 11, and y
// grows upwards.
INSTANTIATE_TEST_SUITE_P(Directions, Refused,
                         testing::Values(Nudge{.name = "right", .bx = 4, .by = 3, .stateA = 13, .stateB = 12},
                                         Nudge{.name = "left", .bx = 2, .by = 3, .stateA = 12, .stateB = 13},
                                         Nudge{.name = "up", .bx = 3, .by = 4, .stateA = 10, .stateB = 11},
                                         Nudge{.name = "down", .bx = 3, .by = 2, .stateA = 11, .stateB = 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Swaps, NeighbourTestRefusesDiagonals) {
  AllCells(1);
  FillRest();
  EXPECT_TRUE(Touch::DistanceCheck(JewelSpawn::At(3, 3), JewelSpawn::At(3, 4)));
  EXPECT_FALSE(Touch::DistanceCheck(JewelSpawn::At(3, 3), JewelSpawn::At(4, 4)));
  EXPECT_FALSE(Touch::DistanceCheck(JewelSpawn::At(3, 3), JewelSpawn::At(5, 3)));
}

TEST_F(Swaps, TwoAcrossTheOldPlaceDoNotCount) {
  // (1,0) and (4,0) kind 2; moving (2,0) right to (3,0) only looks joined through its old place.
  AllCells(1);
  Put(1, 0, 2);
  Jewel* a = Put(2, 0, 2);
  Jewel* b = Put(3, 0, 5);
  Put(4, 0, 2);
  FillRest();
  // After the exchange the row reads 2, 5, 2, 2 from x = 1, so only two join. Counting a's old
  // cell as still kind 2 would give four and wrongly accept the swap.
  EXPECT_FALSE(Touch::BackChecker(a, b));
}

TEST_F(Swaps, TypeNineClearsThePartnersKind) {
  AllCells(1);
  Jewel* nine = Put(0, 0, 9);
  nine->PowerUp = 9;
  Jewel* partner = Put(1, 0, 4);
  // Both are freed once cleared: watch them through handles, not the raw pointers.
  gf::Weak<Jewel> nineLeft = nine, partnerLeft = partner;
  // These two jewels touch neither swapped cell, so the swap can reach them only through their
  // kind, 4.
  Put(5, 5, 4);
  Put(6, 8, 4);
  FillRest();
  Frame();
  touch->WaitToBack(nine, partner);
  EXPECT_TRUE(EditorMatch::down);
  RunUntil([] { return !EditorMatch::down; }, 3);
  EXPECT_FALSE(nineLeft && !nineLeft->isDestroy);
  EXPECT_FALSE(partnerLeft && !partnerLeft->isDestroy);
  EXPECT_TRUE(Gone(5, 5));
  EXPECT_TRUE(Gone(6, 8));
}

TEST_F(Swaps, PanelScaleTable) {
  // The scale does not follow height over width in one direction: a ratio of 1.78 gives 0.98,
  // while the taller 2.22 gives 0.83 and the squarer 1.33 gives 0.85.
  struct { int w, h; float s; } table[] = {{1080, 2400, 0.83f}, {1080, 1920, 0.98f}, {1080, 2160, 0.90f},
                                           {1440, 1920, 0.85f}, {1000, 1000, 0.80f}, {1080, 2280, 0.86f}, {1080, 2340, 0.85f}};
  for (auto& r : table) EXPECT_FLOAT_EQ(Touch::PanelScale(r.w, r.h), r.s) << r.w << "x" << r.h;
}

TEST_F(Swaps, ClassicBoardWithoutASwapLosesOnceStill) {
  MapLoader::Mode = 0;
  AllCells(1);
  FillRest();
  Frame();
  Menu::isRun = true;
  Touch::supportTimeRp = 1.5f;
  const double took = RunUntil([] { return Menu::IsLose; }, 4);
  EXPECT_TRUE(Menu::IsLose);
  // The loss has to come from the 1.5 put in supportTimeRp, not from RunUntil reaching its limit
  // of 4.
  EXPECT_NEAR(took, 1.5, 0.05);
}

TEST_F(Swaps, ArcadeBoardWithoutASwapIsRebuilt) {
  AllCells(1);
  FillRest();
  Frame();
  Menu::isRun = true;
  Touch::supportTimeRp = 1.5f;
  RunUntil([] { return EditorMatch::down; }, 4);
  ASSERT_TRUE(EditorMatch::down);
  EXPECT_FALSE(Menu::IsLose);
  EXPECT_EQ(SoundCount("NoMoreSound"), 1);
  // After 2.6 the new layout must already offer a move; after another 1.0 down must be clear again
  // with the game still running.
  Run(2.6);
  EXPECT_TRUE(FindPossibleMove(CellScript::map, JewelSpawn::Kinds()).has_value());
  Run(1.0);
  EXPECT_FALSE(EditorMatch::down);
  EXPECT_TRUE(Menu::isRun);
}

TEST_F(Swaps, AutoplaySwapsTheHintPair) {
  AllCells(1);
  Put(0, 0, 1);
  Put(1, 0, 1);
  Put(2, 1, 1);
  FillRest();
  Frame();
  // The test never calls WaitToBack itself: with autoplay on and supportTimeRp at 0, frames alone
  // have to clear (0,0) within the limit of 1.
  Touch::autoplay = true;
  Menu::isRun = true;
  Touch::supportTimeRp = 0;
  RunUntil([] { return Gone(0, 0); }, 1);
  EXPECT_TRUE(Gone(0, 0)) << "the hint pair's swap was played";
}

}  // namespace
