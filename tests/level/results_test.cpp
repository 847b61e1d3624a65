// Win, lose and pause panels: grading, gems, recording progress, the Classic chain.
#include <gtest/gtest.h>

#include <limits>

#include "level/level_report.hpp"
#include "level_fixture.hpp"
#include "progress/data_loader.hpp"
#include "progress/player_data_serializer.hpp"
#include "progress/world_data.hpp"
#include "util/number_text.hpp"

using gf::PlayerPrefs;

// Plays levels to a win, loss or pause and checks what the panels show, what is stored and which
// scene comes next. WinWith sets the score and remaining time that the win panel works from, and
// Stored reads the saved record back independently of the panel. Scene changes are requested first
// and carried out by a later frame, so tests look at the pending scene right after a button and
// then run a frame before starting another level.
class Results : public LevelScene {
 protected:
  // The default half second is less than one whole second, so it adds no time bonus and the panel
  // grades exactly the score passed in.
  WinUI* WinWith(int64_t score, float secondsLeft = 0.5f) {
    MapLoader::score = score;
    MapLoader::time = secondsLeft;
    menu->Win();
    return PanelOf<WinUI>("WinUI");
  }
  // Loads through a new serializer each time, so the answer comes from the preferences and not
  // from a cached table. Levels count from 1 and the list from 0: level 5 is entry 4.
  static Player Stored(int level) {
    PlayerDataSerializer r;
    return r.LoadPref().at(level - 1);
  }
};

// The limits are exclusive: 35,000 still earns one star and 35,001 two, 50,000 two and 50,001
// three. Play's last argument is the gems per star, so three stars give 3 * 21 = 63.
TEST_F(Results, GradesTheScoreAndGrantsGemsPerStar) {
  struct Case {
    int64_t score;
    int stars, gems;
  } cases[] = {{35000, 1, 21}, {35001, 2, 42}, {50000, 2, 42}, {50001, 3, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    Play(1, 5, 60, 21);
    const int before = Coins();
    WinUI* win = WinWith(c.score);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->stars, c.stars);
    EXPECT_EQ(win->coinRewardFinal, c.gems);
    EXPECT_EQ(win->CoinsRewardtxt, std::to_string(c.gems));
    EXPECT_EQ(Coins() - before, c.gems);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), Coins());
  }
}

// The fraction is dropped before multiplying: 10.9 s gives 10 * 500 = 5,000, and 0.99 s gives
// nothing. The first case therefore ends at 1,234 + 5,000 = 6,234.
TEST_F(Results, TimeBonusIsWholeSecondsLeftTimes500) {
  struct Case {
    float left;
    int64_t bonus;
  } cases[] = {{10.9f, 5000}, {0.99f, 0}, {59.f, 29500}};
  for (const auto& c : cases) {
    Play(1, 5, 60);
    WinUI* win = WinWith(1234, c.left);
    EXPECT_EQ(win->timeBonus, c.bonus) << c.left;
    EXPECT_EQ(win->score, 1234 + c.bonus);
    EXPECT_EQ(win->scoreTxt, FormatN0(1234 + c.bonus));
  }
}

TEST_F(Results, GemsAreGrantedOnceWhateverButtonFollows) {
  for (int button = 0; button < 3; ++button) {
    SCOPED_TRACE(button);
    Play(1, 5, 60, 21);
    const int before = Coins();
    WinUI* win = WinWith(40000);
    if (button == 0) win->ClickedNextBtn();
    if (button == 1) win->ClickedRestartBtn();
    if (button == 2) win->ClickedHomeBtn();
    EXPECT_EQ(Coins() - before, 42);
    // The requested scene change runs in these frames, and must not pay the reward again.
    Frames(2);
    EXPECT_EQ(Coins() - before, 42);
  }
}

TEST_F(Results, RecordingAWinUnlocksTheNextLevel) {
  struct Case {
    int level;
    bool home;
    std::string scene;
    // A world of -1 means the case doesn't check it. Level 297 has no successor, so the current
    // level and bestlevels stay at 297 and Next leads to the home screen.
    int nextLevel, world, bestlevels;
  } cases[] = {
      {.level = 1, .home = false, .scene = "PlayScene", .nextLevel = 2, .world = -1, .bestlevels = 2},
      {.level = 99, .home = false, .scene = "PlayScene", .nextLevel = 100, .world = -1, .bestlevels = 100},
      {.level = 99, .home = true, .scene = "MapSelect", .nextLevel = 100, .world = 1, .bestlevels = 100},
      {.level = 297, .home = false, .scene = "HomeScene", .nextLevel = 297, .world = -1, .bestlevels = 297},
      {.level = 297, .home = true, .scene = "MapSelect", .nextLevel = 297, .world = 2, .bestlevels = 297},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.home ? " home" : " next"));
    PlayerPrefs::DeleteAll();
    // The in-memory table must be reloaded after the wipe, or it would still hold the levels
    // unlocked by the previous case.
    DataLoader::LoadProgress();
    Play(1, c.level, 60, 10);
    // A value no real world has, so a Home case passes only if the button sets the world itself.
    WorldData::world = -1;
    WinUI* win = WinWith(51000, 2.5f);  // 52,000 with the bonus: three stars
    if (c.home) {
      win->ClickedHomeBtn();
    } else {
      win->ClickedNextBtn();
    }
    EXPECT_EQ(gf::World::Get().pendingScene(), c.scene);
    // The name is copied from the stored record, so this checks every field except the name.
    EXPECT_EQ(Stored(c.level), (Player{c.level, Stored(c.level).Name, true, 3, 52000}));
    EXPECT_EQ(MapLoader::MapPlayer.Level, c.nextLevel);
    EXPECT_EQ(PlayerPrefs::GetInt("bestlevels"), c.bestlevels);
    if (c.world >= 0) {
      EXPECT_EQ(WorldData::world, c.world);
    }
    if (c.level < 297) {
      EXPECT_TRUE(Stored(c.level + 1).UnLocked);
      // The table counts from 0, so index c.level is the next level and c.level - 1 the one just
      // won.
      EXPECT_TRUE(DataLoader::DataPlayer[c.level].UnLocked);
      EXPECT_EQ(DataLoader::DataPlayer[c.level - 1].Stars, 3);
    }
    Frames(1);
  }
}

// A score of 20,000 would grade as one star, so both the stored score and the three stars would
// drop if the replay overwrote the record.
TEST_F(Results, LowerScoreReplayKeepsTheStoredBest) {
  PlayerDataSerializer r;
  r.Maps = PlayerDataSerializer::EnsureRecord();
  r.Update(7, Player{7, "1-07", true, 3, 60000});
  PlayerPrefs::SetInt("Best", 60000);
  Play(1, 7, 60, 10, 60000, 3);
  WinUI* win = WinWith(20000);
  EXPECT_EQ(win->hiScoreTxt, "60,000");
  EXPECT_EQ(PlayerPrefs::GetInt("Best"), 60000);
  win->ClickedNextBtn();
  EXPECT_EQ(Stored(7), (Player{7, "1-07", true, 3, 60000}));
}

// 5,000,000,000 is beyond the 32-bit limit of 2,147,483,647. Plain truncation would store
// 705,032,704, a believable but wrong best.
TEST_F(Results, BestIsClampedNotWrapped) {
  Play(1, 3, 60);
  WinWith(5'000'000'000LL);
  EXPECT_EQ(PlayerPrefs::GetInt("Best"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ClampToInt32(-5'000'000'000LL), std::numeric_limits<int32_t>::min());
}

TEST_F(Results, RatingPromptOpensTheStoreOnEveryTenthLevel) {
  Play(1, 21, 60);
  WinWith(100);
  gf::Time::timeScale = 0;  // the prompt waits in real seconds
  Seconds(1.5);
  EXPECT_TRUE(opened.empty());
  Play(1, 20, 60);
  WinWith(100);
  // Together with the next wait this pins the delay between 0.9 and 1.1 real seconds.
  Seconds(0.9);
  EXPECT_TRUE(opened.empty());
  Seconds(0.2);
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/gemfall"});
  // With no store link configured nothing is opened.
  LevelLinks::UrlStore.clear();
  // Level 30 is a tenth level too, so only the empty link can keep the count at one.
  Play(1, 30, 60);
  WinWith(100);
  Seconds(1.2);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Results, WinAndLoseExcludeEachOther) {
  Play(1, 4, 60);
  menu->OpenLose();
  menu->Win();
  EXPECT_FALSE(Menu::IsWin);
  EXPECT_FALSE(gf::GameObject::Find("WinUI"));

  Play(1, 4, 5.01f);
  Seconds(5.1);  // opening: the clock starts at 5 s
  // Less than one frame of time is left, so the clock would run out in the frames below if the win
  // didn't stop the loss.
  MapLoader::time = 0.001f;
  menu->Win();
  Frames(3);
  EXPECT_TRUE(Menu::IsWin);
  EXPECT_FALSE(Menu::IsLose);
  EXPECT_FALSE(gf::GameObject::Find("LoseUI"));
}

TEST_F(Results, ArcadeLossRecordsNothingAndShowsTheLevelBest) {
  Play(1, 4, 6, 10, 45000, 2);
  const std::string before = PlayerPrefs::GetString("DATA");
  // Five seconds of opening plus six of play make 11, with half a second to spare.
  Seconds(11.5);
  ASSERT_TRUE(Menu::IsLose);
  auto* lose = PanelOf<LoseUI>("LoseUI");
  EXPECT_EQ(lose->hiScoreTxt, "45,000");
  EXPECT_EQ(PlayerPrefs::GetString("DATA"), before);
  lose->ClickedHomeBtn();
  EXPECT_EQ(gf::World::Get().pendingScene(), "MapSelect");
  EXPECT_EQ(WorldData::world, 0);
}

TEST_F(Results, ClassicChainKeepsItsScoreAndStoresTheHighScoreOnlyWhenBeaten) {
  PlayerPrefs::SetString("ClassicHightScore", "7000");
  classicmode();
  EXPECT_EQ(MapLoader::MapPlayer, (Player{1, "classic", true, 0, 7000}));
  Play(0, 1, 0);
  // Two level-ups: each needs the bar past 5,000; the score is never cleared between them.
  for (int up = 0; up < 2; ++up) {
    Seconds(5.1);  // the bar runs once the opening has started the clock
    MapLoader::score += 3000;
    Menu::scorebar = 5000;
    menu->scoreinc(3);
    Seconds(0.1);
    EXPECT_TRUE(menu->onetime);
    Seconds(1.5);
    Frames(1);
    // The level-up loaded a new scene, so the old menu pointer must not be used again.
    menu = Menu::Find();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MapLoader::MapPlayer.Level, 2 + up);
    EXPECT_EQ(MapLoader::Mode, 0);
  }
  EXPECT_EQ(MapLoader::score, 6000);
  // 6,000 does not beat 7,000.
  menu->timeForEndless = 0.01f;
  // The new scene has its own five-second opening before the bar can run out.
  Seconds(6);
  ASSERT_TRUE(Menu::IsLose);
  EXPECT_EQ(PlayerPrefs::GetString("ClassicHightScore"), "7000");
  EXPECT_EQ(PanelOf<LoseUI>("LoseUI")->hiScoreTxt, "7,000");

  // Restart from the lose panel: a new game from level 1 with the score cleared; 9,000 beats it.
  PanelOf<LoseUI>("LoseUI")->ClickedRestartBtn();
  EXPECT_EQ(MapLoader::score, 0);
  EXPECT_EQ(MapLoader::MapPlayer.Level, 1);
  Frames(1);
  Play(0, 1, 0);
  MapLoader::score = 9000;
  menu->timeForEndless = 0.01f;
  Seconds(6);
  EXPECT_EQ(PlayerPrefs::GetString("ClassicHightScore"), "9000");
  EXPECT_EQ(PanelOf<LoseUI>("LoseUI")->hiScoreTxt, "9,000");
}

TEST_F(Results, PauseAndResumeAroundTheOpening) {
  Play(1, 3, 60);
  Seconds(1);
  menu->OpenPause();
  auto* pause = PanelOf<PauseUI>("PauseUI");
  EXPECT_EQ(gf::Time::timeScale, 0.f);
  EXPECT_FALSE(Menu::isRun);
  Seconds(10);  // game time stands still
  EXPECT_FALSE(Menu::isRun);
  // Only one second of the opening had passed, so the level clock had not started when the pause
  // came.
  EXPECT_FLOAT_EQ(MapLoader::time, 60.f);
  pause->ClickedResumeBtn();
  EXPECT_TRUE(Menu::isRun);  // at once, before the opening would have started the clock
  EXPECT_FALSE(pause->gameObject()->activeSelf());
  Seconds(1);
  EXPECT_LT(MapLoader::time, 59.2f);
  EXPECT_GT(MapLoader::time, 58.8f);
}

TEST_F(Results, PauseButtonsLeadOnWithoutRecording) {
  Play(0, 2, 0);
  menu->OpenPause();
  auto* pause = PanelOf<PauseUI>("PauseUI");
  EXPECT_FALSE(pause->RestartBtn->activeSelf());  // no restart in Classic
  pause->ClickedHomeBtn();
  EXPECT_EQ(gf::World::Get().pendingScene(), "HomeScene");
  // Home leaves time stopped, while Restart below sets it running again.
  EXPECT_EQ(gf::Time::timeScale, 0.f);
  Frames(1);
  Play(1, 150, 60);
  menu->OpenPause();
  PanelOf<PauseUI>("PauseUI")->ClickedRestartBtn();
  EXPECT_EQ(gf::World::Get().pendingScene(), "PlayScene");
  EXPECT_EQ(gf::Time::timeScale, 1.f);
}

TEST_F(Results, ReportCarriesTheOutcomeAndStoredBests) {
  PlayerPrefs::SetString("ClassicHightScore", "4321");
  Play(1, 1, 60, 21);
  WinUI* win = WinWith(40000, 3.2f);  // 41,500: two stars
  auto r = LevelReport();
  EXPECT_EQ(r["won"], true);
  EXPECT_EQ(r["lost"], false);
  EXPECT_EQ(r["stars"], 2);
  // This is the player's whole balance, not the reward of this win.
  EXPECT_EQ(r["gems"], Coins());
  EXPECT_EQ(r["classicHighScore"], 4321);
  // Recorded as the panel opened, before any button.
  EXPECT_EQ(r["levelBestScore"], 41500);
  EXPECT_EQ(r["nextLevelOpen"], true);
  EXPECT_EQ(r["saved"], true);
  win->ClickedNextBtn();
  EXPECT_EQ(MapLoader::MapPlayer.Level, 2);
}

TEST_F(Results, TheWinIsRecordedWithItsGemsWhenThePanelOpensAndOnlyOnce) {
  Play(1, 5, 60, 21);
  const int before = Coins();
  WinUI* win = WinWith(40000);  // two stars, 42 gems
  // Closing the game here keeps the whole win: what is on disk, read by a fresh store.
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open((dir / "settings.db").string()));
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), before + 42);
  EXPECT_EQ(Stored(5), (Player{5, "1-05", true, 2, 40000}));
  EXPECT_TRUE(Stored(6).UnLocked);
  EXPECT_EQ(PlayerPrefs::GetInt("bestlevels"), 6);

  // The panel opening again for the same level grants and records nothing more.
  MapLoader::score = 60000;
  menu->Win();
  menu->Win();
  EXPECT_EQ(Coins() - before, 42);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), before + 42);
  EXPECT_EQ(Stored(5).Stars, 2);
  EXPECT_EQ(win->coinRewardFinal, 42);
  // Next and Home only move on.
  win->ClickedNextBtn();
  win->ClickedHomeBtn();
  EXPECT_EQ(Coins() - before, 42);
  EXPECT_EQ(Stored(5), (Player{5, "1-05", true, 2, 40000}));
  // Next has already moved on to level 6. If Home then recorded a win for the current level, level
  // 7 would be open.
  EXPECT_FALSE(Stored(7).UnLocked);
}
