// The touch controller's clocks: when the hint is searched and shown, the no-moves banner and
// rebuild, the swap booster's lock, and the back key that works whatever holds the board.
#include "board_fixture.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;
// A countdown is looked at before it is lowered, so what it starts lands a frame or two after
// its figure.
constexpr double kSlack = 3 * kFrame;

class HintTimer : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    touch = gf::GameObject::Create("Touch")->AddComponent<Touch>();
  }
  // Settles the board and starts the level clock with fresh hint delays.
  void Still(float recheck, float hint) {
    Frame();  // the controller starts
    Menu::isRun = true;
    Touch::supportTimeRp = recheck;
    Touch::supportTime = hint;
  }
  // One possible swap on the board: (2, 1) down onto (2, 0) lines up kind 1 on the bottom row.
  void OneSwapBoard() {
    AllCells(1);
    Put(0, 0, 1);
    Put(1, 0, 1);
    Put(2, 1, 1);
    FillRest();
  }
  bool Hinted() const {
    Jewel* a = touch->SupportObj[0].get();
    Jewel* b = touch->SupportObj[1].get();
    return a && b && a->State() == 101 && b->State() == 101;
  }
  Touch* touch = nullptr;
};

TEST_F(HintTimer, TheFoundPairIsShownOnceTheHintDelayRunsOut) {
  OneSwapBoard();
  Still(1.5f, 3.f);
  const double found = RunUntil([&] { return bool(touch->SupportObj[0]); }, 5);
  EXPECT_NEAR(found, 1.5, kSlack);
  EXPECT_FALSE(Hinted()) << "found, but not shown before the hint delay";
  const double shown = found + RunUntil([&] { return Hinted(); }, 5);
  EXPECT_NEAR(shown, 3.0, kSlack);
  EXPECT_TRUE(Hinted());
}

TEST_F(HintTimer, NothingIsSearchedOrShownWhileTheLevelClockIsStopped) {
  OneSwapBoard();
  Still(1.5f, 3.f);
  Menu::isRun = false;  // paused
  Run(5);
  EXPECT_FALSE(touch->SupportObj[0]);
  EXPECT_FALSE(Hinted());
}

TEST_F(HintTimer, ARefusedSwapBringsTheNextSearchToWithinASecondAndAHalf) {
  OneSwapBoard();
  Still(5.f, 7.5f);  // as a level starts
  // Neither jewel of this pair makes a run anywhere: the swap is refused and nothing falls.
  touch->WaitToBack(JewelSpawn::At(3, 5), JewelSpawn::At(3, 6));
  ASSERT_EQ(SoundCount("UnswapSound"), 1);
  const double found = RunUntil([&] { return bool(touch->SupportObj[0]); }, 6);
  EXPECT_NEAR(found, 1.5, kSlack);
}

TEST_F(HintTimer, NoMovesShowsTheBannerTwoAndAHalfSecondsThenRebuildsAndFreesTheBoard) {
  touch->nomove = gf::MakePrefab("NoMoves", [](gf::GameObject* o) { o->name = "NoMoves"; });
  AllCells(1);
  FillRest();  // no swap anywhere
  Still(1.5f, 3.f);
  const BoardGrid before = JewelSpawn::Kinds();
  const double locked = RunUntil([] { return EditorMatch::down; }, 3);
  EXPECT_NEAR(locked, 1.5, kSlack);
  EXPECT_FALSE(Menu::isRun);
  gf::GameObject* banner = gf::GameObject::Find("NoMoves", true);
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(banner->activeSelf());
  const double shown = RunUntil([&] { return !banner->activeSelf(); }, 4);
  EXPECT_NEAR(shown, 2.5, kSlack);
  Run(3 * kFrame);  // the rebuild asked for as the banner goes lands on the next frame
  EXPECT_NE(JewelSpawn::Kinds(), before);
  EXPECT_TRUE(FindPossibleMove(CellScript::map, JewelSpawn::Kinds()).has_value());
  EXPECT_TRUE(EditorMatch::down);
  const double freed = shown + 3 * kFrame + RunUntil([] { return !EditorMatch::down; }, 3);
  EXPECT_NEAR(freed, 3.5, kSlack);
  EXPECT_TRUE(Menu::isRun);
}

TEST_F(HintTimer, SwapBoosterHoldsTheBoardOneSecondAndIsFreeAgainThreeLater) {
  OneSwapBoard();
  Still(5.f, 7.5f);
  Touch::isSwap = 1;  // bought
  touch->StartSwapNow();
  EXPECT_TRUE(EditorMatch::down);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_EQ(SoundCount("NoMoreSound"), 1);
  const double held = RunUntil([] { return !EditorMatch::down; }, 3);
  EXPECT_NEAR(held, 1.0, kSlack);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_EQ(Touch::isSwap, 1);
  const double again = RunUntil([] { return Touch::isSwap == 0; }, 5);
  EXPECT_NEAR(again, 3.0, kSlack);
}

TEST_F(HintTimer, TheBackKeyPausesThroughTheLockAndTheCooldownButNotAnEndedLevel) {
  AllCells(1);
  FillRest();
  Frame();
  struct Case {
    const char* what;
    bool lock, cooldown, won;
    bool pauses;
  } cases[] = {
      {"input lock", true, false, false, true},
      {"swap cooldown", false, true, false, true},
      {"won level", false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Touch::isPause = false;
    gf::Time::timeScale = 1;
    EditorMatch::down = c.lock;
    touch->isMove = c.cooldown;
    touch->clicktime = 0.2f;
    Menu::IsWin = c.won;
    gf::Input::KeyPress(gf::Key::Escape);
    Frame();
    EXPECT_EQ(Touch::isPause, c.pauses);
    EXPECT_EQ(gf::Time::timeScale, c.pauses ? 0.f : 1.f);
  }
}

}  // namespace
