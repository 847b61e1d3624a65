// The real game program on the home screen, killed (SIGKILL) at random moments while a sponsor
// break pays its reward and the settings switch flips: each time the store opens as it is, the
// gems are the old count or the new one, never part of a reward, and the game starts again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/settings/player_prefs.hpp"

namespace fs = std::filesystem;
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

class KilledHome : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gemfall_killhome_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    script_ = (dir_ / "run.txt").string();
    std::ofstream(script_) << kScript;
  }
  void TearDown() override {
    PlayerPrefs::Close();
    fs::remove_all(dir_);
  }
  // Runs the game on the data folder (fresh unless keep), killed after delay unless it ends
  // first; the exit code, or -1 when it was killed.
  int RunGame(std::chrono::microseconds delay, bool fresh = true, bool withScript = true) {
    PlayerPrefs::Close();
    if (fresh) fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string data = (dir_ / "data").string();
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (withScript)
        ::execl(GEMFALL_GAME, GEMFALL_GAME, "--headless", "--data-dir", data.c_str(), "--script", script_.c_str(),
                "--log-level", "error", static_cast<char*>(nullptr));
      else
        ::execl(GEMFALL_GAME, GEMFALL_GAME, "--headless", "--data-dir", data.c_str(), "--quit-after", "1",
                "--log-level", "error", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + delay;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }
  fs::path dir_;
  std::string script_;
};

TEST_F(KilledHome, AKillDuringTheRewardOrTheSwitchLosesNothingAndTearsNothing) {
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(RunGame(std::chrono::seconds(120)), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  const fs::path store = dir_ / "data" / "settings.db";
  ASSERT_TRUE(PlayerPrefs::Open(store.string()));
  ASSERT_EQ(PlayerPrefs::GetInt("CoinInGame"), 110);
  ASSERT_EQ(PlayerPrefs::GetInt("MUSIC"), 0);

  std::mt19937 random(20261224);
  // The later half of the run holds the reward and the switch.
  std::uniform_int_distribution<long> when(span.count() / 3, span.count());
  int kills = 0, paid = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const long at = when(random);
    SCOPED_TRACE("killed " + std::to_string(at) + " us after the start");
    if (RunGame(std::chrono::microseconds(at)) != -1) continue;
    ++kills;
    if (!fs::exists(store)) continue;
    ASSERT_TRUE(PlayerPrefs::Open(store.string()));
    for (const auto& e : fs::directory_iterator(dir_ / "data"))
      EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    const int gems = PlayerPrefs::GetInt("CoinInGame", 100);
    const int music = PlayerPrefs::GetInt("MUSIC", 1);
    EXPECT_TRUE(gems == 100 || gems == 110) << gems;
    EXPECT_TRUE(music == 0 || music == 1) << music;
    if (music == 0) {
      EXPECT_EQ(gems, 110) << "the switch came after the reward";
    }
    paid += gems == 110;
    // The killed store starts the game again with what it holds.
    ASSERT_EQ(RunGame(std::chrono::seconds(60), false, false), 0);
    ASSERT_TRUE(PlayerPrefs::Open(store.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame", 100), gems);
    EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", 1), music);
  }
  std::printf("killed home: %d kills, %d with the reward on disk\n", kills, paid);
}

}  // namespace
