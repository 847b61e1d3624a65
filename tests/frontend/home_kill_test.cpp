// The real game program on the home screen, killed (SIGKILL) at random moments while a sponsor
// break pays its reward and the settings switch flips: each time the store opens as it is, the
// gems are the old count or the new one, never part of a reward, and the game starts again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include "crash/killed_game.hpp"

using gf::PlayerPrefs;

namespace {

constexpr const char* kScript =
    "until scene == HomeScene 8\nwait 1.5\n"
    "tap ClickedShop\nuntil panel == ShopPanel 3\n"
    "tap ClickedVideoAds\nuntil panel == SponsorBreak 3\nwait 5.2\n"
    "tap AdClose\nuntil gems == 110 3\n"
    "tap ClickedCloseShop\nuntil panel == \"\" 8\n"
    "tap ClickedSettings\nuntil panel == SettingsPanel 3\nwait 0.5\n"
    "tap ButtonMusicClicked\nuntil music == 0 1\n";

TEST(KilledHome, AKillDuringTheRewardOrTheSwitchLosesNothingAndTearsNothing) {
  KilledGame game("killhome");
  const std::string script = (game.dir / "run.txt").string();
  std::ofstream(script) << kScript;
  const std::vector<std::string> play = {"--script", script};
  const std::vector<std::string> restart = {"--quit-after", "1"};
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(game.Run(play, std::chrono::seconds(120)), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(game.OpenStore(), "");
  ASSERT_EQ(PlayerPrefs::GetInt("CoinInGame"), 110);
  ASSERT_EQ(PlayerPrefs::GetInt("MUSIC"), 0);

  std::mt19937 random(20261224);
  // The later half of the run holds the reward and the switch.
  std::uniform_int_distribution<long> when(span.count() / 3, span.count());
  int kills = 0, paid = 0;
  for (int trial = 0; trial < 40; trial += KillStride()) {
    const long at = when(random);
    SCOPED_TRACE("killed " + std::to_string(at) + " us after the start");
    game.Fresh();
    if (game.Run(play, std::chrono::microseconds(at)) != KilledGame::kKilled) continue;
    ++kills;
    const std::string store = game.OpenStore();
    if (store == "missing") continue;
    ASSERT_EQ(store, "");
    const int gems = PlayerPrefs::GetInt("CoinInGame", 100);
    const int music = PlayerPrefs::GetInt("MUSIC", 1);
    EXPECT_TRUE(gems == 100 || gems == 110) << gems;
    EXPECT_TRUE(music == 0 || music == 1) << music;
    if (music == 0) {
      EXPECT_EQ(gems, 110) << "the switch came after the reward";
    }
    paid += gems == 110;
    // The killed store starts the game again with what it holds.
    ASSERT_EQ(game.Run(restart, std::chrono::seconds(60)), 0);
    ASSERT_EQ(game.OpenStore(), "");
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame", 100), gems);
    EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", 1), music);
  }
  std::printf("killed home: %d kills, %d with the reward on disk\n", kills, paid);
}

}  // namespace
