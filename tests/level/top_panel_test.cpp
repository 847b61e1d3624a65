// The top panel: opening and tips, clocks, time bonus, score bar, combo and the booster panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "level/fix_screensize.hpp"
#include "level_fixture.hpp"

using gf::PlayerPrefs;

using TopPanel = LevelScene;

TEST_F(TopPanel, StartsTheClockAfterTheOpening) {
  Play(1, 3, 60);
  EXPECT_EQ(menu->timeShow, "BE READY TO PLAY");
  EXPECT_EQ(menu->inforTxt, "TIME");
  EXPECT_TRUE(menu->swapShown);
  Seconds(3.1);
  EXPECT_TRUE(menu->boosterPanelOn);
  EXPECT_FALSE(Menu::isRun);
  Seconds(2);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_EQ(PlayerPrefs::GetInt("timePlays"), 1);

  Play(0, 1, 0);
  EXPECT_EQ(menu->inforTxt, "SCORE");
  EXPECT_EQ(menu->timeShow, "");
  EXPECT_EQ(menu->lvTxt[0], "Home");
  EXPECT_FALSE(menu->swapShown);
}

TEST_F(TopPanel, TipsShowUpToTheNinthPlay) {
  struct Case {
    int storedPlays;
    bool tips;
  } cases[] = {{8, true}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedPlays);
    PlayerPrefs::SetInt("timePlays", c.storedPlays);
    gf::World::Get().Clear();
    DataManager::Instance = nullptr;
    Play(1, 3, 60);
    Seconds(6.1);
    EXPECT_EQ(menu->tipShown, c.tips);
    EXPECT_EQ(menu->_infortutTxt,
              c.tips ? "<color=red>[TIP]</color> DESTROY ALL THE BLOCKS TO RESCUE STAR" : "");
    Seconds(15);  // good luck, then the text is emptied and the line stays
    EXPECT_EQ(menu->tipShown, c.tips);
    Seconds(1.5);
    EXPECT_EQ(menu->_infortutTxt, "");
  }
}

TEST_F(TopPanel, ClockTextRoundsHalfToEven) {
  struct Case {
    float t;
    const char* text;
  } cases[] = {{14.5f, "14s"}, {97.5f, "98s"}, {97.4f, "97s"}, {0.4f, "0s"}};
  for (const auto& c : cases) EXPECT_EQ(Menu::ClockText(c.t), c.text) << c.t;
}

TEST_F(TopPanel, LowTimeWarningStartsOnce) {
  PlayerPrefs::SetInt("timePlays", 50);  // no opening tips on the same line
  gf::World::Get().Clear();
  DataManager::Instance = nullptr;
  Play(1, 3, 100);
  MapLoader::time = 15.5f;
  Seconds(5.6);  // the clock starts at 5 s and crosses 15 s
  ASSERT_TRUE(menu->isComingTime);
  EXPECT_EQ(menu->_infortutTxt, "<color=red>!!! COMING UP TIME !!!</color> ");
  Seconds(4.6);
  EXPECT_EQ(menu->_infortutTxt, "<color=red>[HURRY UP]</color> DESTROY ALL THE BLOCKS TO RESCUE STAR");
  Seconds(5.5);
  EXPECT_FALSE(menu->tipShown);
  // Time added above 15 s and running down again brings no second warning.
  menu->timeinc(20);
  Seconds(1);
  ASSERT_GT(MapLoader::time, 15.f);
  while (MapLoader::time > 14.f) Frames(1);
  Seconds(0.5);
  EXPECT_FALSE(menu->tipShown);
  EXPECT_EQ(menu->_infortutTxt, "");
}

TEST_F(TopPanel, TimeBonusStepsInSinglePrecision) {
  // 112 s left of 113 while the clock stands still: three steps, ending at 113.2 s.
  Play(1, 3, 113);
  MapLoader::time = 112.f;
  menu->timeinc(20);
  Seconds(1);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_FLOAT_EQ(MapLoader::time, 113.2f);

  // Far below the full time all 51 steps add: the float remainder is still above 0 after 50.
  Play(1, 3, 100);
  MapLoader::time = 10.f;
  menu->timeinc(20);
  Seconds(1);
  EXPECT_NEAR(MapLoader::time, 10.f + 51 * 0.4f, 1e-3);

  // Nothing once the level is lost.
  menu->OpenLose();
  const float t = MapLoader::time;
  menu->timeinc(20);
  Seconds(1);
  EXPECT_EQ(MapLoader::time, t);
}

TEST_F(TopPanel, ScoreBarFillsAtFiftyPointsASecondAndStopsAt5001) {
  Play(0, 1, 0);
  Seconds(5.1);
  // One step alone gives 50 points a second, at 60 frames a second as at any other rate.
  menu->scoreinc(100);
  Seconds(1);
  EXPECT_NEAR(Menu::scorebar, 50, 1);
  // A second step beside it doubles the pace until the first has given its 100.
  menu->scoreinc(100);
  Seconds(0.9);
  EXPECT_NEAR(Menu::scorebar, 50 + 2 * 45, 2);
  Seconds(2.5);
  EXPECT_EQ(Menu::scorebar, 200);
  EXPECT_FLOAT_EQ(menu->timeBarFill, 200.f / 5000.f);
  Menu::scorebar = 4999;
  menu->scoreinc(50);
  Seconds(1.2);
  EXPECT_EQ(Menu::scorebar, 5001);
  EXPECT_TRUE(menu->onetime);  // the level-up has begun, once
}

TEST_F(TopPanel, ChainScoresByComboStepAndEndsAfterAQuietInterval) {
  int64_t points = 0;
  for (int combo = 0; combo < 40; ++combo) points += EffectTimer::StepPoints(EffectTimer::ComboStep(combo));
  EXPECT_EQ(points, 2860);
  EXPECT_EQ(EffectTimer::StepBarPoints(EffectTimer::ComboStep(45)), 65);

  Play(1, 3, 60);
  EffectTimer::Combo = 7;
  EffectTimer::isResetCombo = false;  // a jewel scored in this interval
  Seconds(1.3);
  EXPECT_EQ(EffectTimer::Combo, 7);
  Seconds(1.2);  // a whole interval without a score
  EXPECT_EQ(EffectTimer::Combo, 0);
}

TEST_F(TopPanel, BoosterPanelChoosesOneButtonAndFreesThemAll) {
  Play(1, 3, 60);
  EXPECT_EQ(menu->PriceOf(0), 30);
  menu->CheckForChoosenBtns(3);
  for (int j = 0; j < Menu::kBoosters; ++j) {
    EXPECT_EQ(menu->btnUsable[j], j == 3) << j;
    EXPECT_EQ(menu->circleShown[j], j == 3) << j;
  }
  Menu::buyIAP = 1;
  DataManager::Instance->AddCoins(1000);
  menu->CheckForActiveAllItem();
  for (int j = 0; j < Menu::kBoosters; ++j) EXPECT_TRUE(menu->btnUsable[j] && !menu->effectShown[j]);
  EXPECT_EQ(menu->_coinInPaused, "YOUR GEMS: " + FormatN0(Coins()));
  EXPECT_EQ(Menu::buyIAP, 0);
}

TEST_F(TopPanel, FitTableFollowsTheScreenShape) {
  // One screen for each row of the fit table, with the ratio it rounds to (hundredths, ties to
  // even) and that row's half-height, gem panel scale and information box offset.
  struct Case {
    int w, h;  // height / width
    float half;
    std::optional<float> scale = std::nullopt, offset = std::nullopt;
  } cases[] = {
      {.w = 1000, .h = 2445, .half = 8.5f},                             // 2.445 -> 2.44
      {.w = 1080, .h = 2400, .half = 7.45f},                            // 2.222 -> 2.22
      {.w = 1000, .h = 2200, .half = 7.44f},                            // 2.20
      {.w = 1080, .h = 2340, .half = 7.44f},                            // 2.1666 -> 2.17
      {.w = 1000, .h = 2160, .half = 7.44f},                            // 2.16
      {.w = 1000, .h = 2110, .half = 7.3f},                             // 2.11
      {.w = 1000, .h = 2080, .half = 7.25f},                            // 2.08
      {.w = 1000, .h = 2060, .half = 7.19f},                            // 2.06
      {.w = 1080, .h = 2160, .half = 6.99f},                            // 2.00
      {.w = 1000, .h = 1890, .half = 6.58f},                            // 1.89
      {.w = 1080, .h = 1920, .half = 6.21f, .offset = -10.f},           // 1.777 -> 1.78
      {.w = 540, .h = 960, .half = 6.21f, .offset = -10.f},
      {.w = 1200, .h = 2000, .half = 6.27f, .scale = 0.7f, .offset = -22.f},  // 1.666 -> 1.67
      {.w = 1280, .h = 1920, .half = 6.32f, .scale = 0.6f, .offset = -37.f},  // 1.50
      {.w = 1400, .h = 2000, .half = 6.67f, .scale = 0.6f, .offset = -31.f},  // 1.4285 -> 1.43
      {.w = 1536, .h = 2048, .half = 6.64f, .scale = 0.5f, .offset = -37.f},  // 1.333 -> 1.33
      {.w = 1000, .h = 1000, .half = 6.04f},                            // any other
      {.w = 1000, .h = 2230, .half = 6.04f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto f = FitPlayScene(c.w, c.h);
    EXPECT_FLOAT_EQ(f.tableHalfHeight, c.half);
    EXPECT_EQ(f.coinPanelScale, c.scale);
    EXPECT_EQ(f.inforRecOffset, c.offset);
    // The camera keeps the table's value only where it leaves room for everything.
    const float aspect = static_cast<float>(c.w) / static_cast<float>(c.h);
    EXPECT_FLOAT_EQ(f.halfHeight, std::max(f.tableHalfHeight, PlaySceneNeededHalfHeight(aspect)));
  }
  // 4:3 keeps its table value; 9:16 and the narrow 2.45 would cut the tip line or the board's
  // sides, so they get the half-height that fits instead.
  EXPECT_FLOAT_EQ(FitPlayScene(1536, 2048).halfHeight, 6.64f);
  EXPECT_GT(FitPlayScene(540, 960).halfHeight, 6.21f);
  EXPECT_GT(FitPlayScene(1000, 2445).halfHeight, 8.5f);
}

TEST_F(TopPanel, FittedViewHoldsTheBoardAndBothBars) {
  for (auto [w, h] : {std::pair{432, 960}, {540, 960}, {720, 1280}, {768, 1024}, {1080, 2400}, {1280, 720},
                      {360, 960}, {1000, 2200}, {1920, 1080}, {600, 800}}) {
    const PlaySceneFit f = FitPlayScene(w, h);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float halfWidth = f.halfHeight * aspect, s = f.panelScale;
    const gf::Rect b = playfit::kBoard;
    EXPECT_GE(halfWidth, b.w / 2 + playfit::kSideMargin - 1e-4f) << w << "x" << h;
    // Under the top band and its tip ribbon, above the booster bar.
    EXPECT_LE(b.y + b.h, f.halfHeight - playfit::kTopDepth * s + 1e-4f) << w << "x" << h;
    EXPECT_GE(b.y, -f.halfHeight + playfit::kBottomHeight * s - 1e-4f) << w << "x" << h;
    EXPECT_GE(playfit::kLayoutWidth * s, b.w) << w << "x" << h;
  }
}
