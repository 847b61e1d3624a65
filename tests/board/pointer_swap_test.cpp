// Swaps driven by the pointer as a player makes them: tap-tap, press-slide-release, and a mouse
// that only hovers after the tap that selected a jewel.
#include "board_fixture.hpp"

namespace {

class PointerSwaps : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    touch = gf::GameObject::Create("Touch")->AddComponent<Touch>();
    AllCells(1);
    // (2, 1) slid down onto (2, 0) lines up three kind-1 jewels on the bottom row.
    Put(0, 0, 1);
    Put(1, 0, 1);
    mover = Put(2, 1, 1);
    other = Put(2, 0, 3);
    FillRest();
    Frame();
  }
  gf::Vec2 ScreenOf(int x, int y) const {
    return camera->WorldToScreenPoint(JewelSpawn::At(x, y)->gameObject()->position());
  }
  void Press(gf::Vec2 p) { gf::Input::PointerPress(p), Frame(); }
  void Move(gf::Vec2 p) { gf::Input::PointerMove(p), Frame(); }
  void Release(gf::Vec2 p) { gf::Input::PointerRelease(p), Frame(); }
  bool Swapped() const { return mover->PosMap == BoardPos{2, 0} && other->PosMap == BoardPos{2, 1}; }

  Touch* touch = nullptr;
  Jewel* mover = nullptr;
  Jewel* other = nullptr;
};

TEST_F(PointerSwaps, TapThenTapOnTheNeighbourSwaps) {
  const gf::Vec2 a = ScreenOf(2, 1), b = ScreenOf(2, 0);
  Press(a);
  EXPECT_EQ(touch->JewelSelected.get(), mover);
  Release(a);
  Move(b);  // on the way to the second tap
  Press(b);
  Release(b);
  EXPECT_TRUE(Swapped());
  Run(0.2);
  EXPECT_TRUE(Gone(0, 0));
}

TEST_F(PointerSwaps, PressSlideReleaseSwaps) {
  const gf::Vec2 a = ScreenOf(2, 1), b = ScreenOf(2, 0);
  Press(a);
  Move({a.x, (a.y + b.y) / 2 + 0.1f});  // still over the held jewel
  EXPECT_FALSE(Swapped());
  Move(b);
  EXPECT_TRUE(Swapped());
  Release(b);
  EXPECT_TRUE(Swapped());
}

// A mouse keeps reporting where it hovers: passing over jewels with the button up is no touch.
TEST_F(PointerSwaps, HoveringAfterTheTapNeitherSwapsNorDrops) {
  const gf::Vec2 a = ScreenOf(2, 1), b = ScreenOf(2, 0), far = ScreenOf(5, 5);
  Press(a);
  Release(a);
  Move(b);  // the neighbour
  ASSERT_FALSE(Swapped());
  Move(far);
  ASSERT_EQ(touch->JewelSelected.get(), mover);
  Move(b);
  Press(b);
  Release(b);
  EXPECT_TRUE(Swapped());
}

// A jewel stays selected under the pause panel; the tap on Resume, over its neighbour, is no swap.
TEST_F(PointerSwaps, TapOnAPanelOverTheBoardIsNoSwap) {
  const gf::Vec2 a = ScreenOf(2, 1), b = ScreenOf(2, 0);
  Press(a);
  Release(a);
  EditorMatch::down = true;  // the pause panel opens
  Move(b);
  gf::Input::PointerPress(b);
  Frame();
  gf::Input::PointerRelease(b);
  EditorMatch::down = false;  // its button resumes the game as it is released
  Frame();
  Run(0.2);
  EXPECT_FALSE(Swapped());
  EXPECT_EQ(touch->JewelSelected.get(), mover);
  Press(b);
  Release(b);
  EXPECT_TRUE(Swapped());
}

// The selected jewel is cleared by a falling run before the second tap: that tap selects anew.
TEST_F(PointerSwaps, TapAfterTheSelectedJewelWasClearedSelects) {
  const gf::Vec2 far = ScreenOf(5, 5);
  Jewel* target = JewelSpawn::At(5, 5);
  Press(ScreenOf(2, 1));
  Release(ScreenOf(2, 1));
  mover->Destroying();
  Run(0.5);
  Press(far);
  Release(far);
  EXPECT_EQ(touch->JewelSelected.get(), target);
}

// A selected jewel that falls takes its selection with it: no marker is left on its old cell.
TEST_F(PointerSwaps, SelectedJewelThatFallsIsNoLongerSelected) {
  Press(ScreenOf(2, 1));
  Release(ScreenOf(2, 1));
  ASSERT_NE(CellScript::CellAt(2, 1)->marker.get(), nullptr);
  other->Destroying();  // the jewel under it goes
  RunUntil([this] { return mover->isMove; }, 2);
  Frame();
  EXPECT_EQ(touch->JewelSelected.get(), nullptr);
  EXPECT_EQ(CellScript::CellAt(2, 1)->marker.get(), nullptr);
}

TEST_F(PointerSwaps, TapOnADiagonalDropsTheSelection) {
  Press(ScreenOf(2, 1));
  Release(ScreenOf(2, 1));
  Press(ScreenOf(3, 0));
  Release(ScreenOf(3, 0));
  EXPECT_EQ(touch->JewelSelected.get(), nullptr);
  EXPECT_FALSE(Swapped());
  EXPECT_EQ(JewelSpawn::At(3, 0)->PosMap, (BoardPos{3, 0}));
}

TEST_F(PointerSwaps, TouchesDuringTheLockOrCooldownDoNothing) {
  EditorMatch::down = true;
  Press(ScreenOf(2, 1));
  Release(ScreenOf(2, 1));
  EXPECT_EQ(touch->JewelSelected.get(), nullptr);
  EditorMatch::down = false;
  touch->isMove = true;  // cooldown of a swap just tried
  Press(ScreenOf(2, 1));
  EXPECT_EQ(touch->JewelSelected.get(), nullptr);
  Release(ScreenOf(2, 1));
  Run(0.25);
  Press(ScreenOf(2, 1));
  EXPECT_EQ(touch->JewelSelected.get(), mover);
}

}  // namespace
