// The real game program, winning level 1 headless, killed (SIGKILL) at random moments: each time
// the store opens as it is, and the win is there whole (stars, unlock, gems) or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/settings/player_prefs.hpp"
#include "progress/player_data_serializer.hpp"

namespace fs = std::filesystem;
using gf::PlayerPrefs;

namespace {

class KilledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gemfall_kill_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    PlayerPrefs::Close();
    fs::remove_all(dir_);
  }
  // Starts the game on a fresh data folder; killed after delay unless it ends first.
  // Returns true when it ran to its end.
  bool RunGame(std::chrono::microseconds delay) {
    PlayerPrefs::Close();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string data = (dir_ / "data").string();
      ::execl(GEMFALL_GAME, GEMFALL_GAME, "--headless", "--level", "1", "--autoplay", "--seed", "2", "--data-dir",
              data.c_str(), "--log-level", "error", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + delay;
    int status = 0;
    // Polling the child, not racing it: whichever comes first, its end or the moment, decides.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  fs::path dir_;
};

TEST_F(KilledProgram, AKillAtARandomMomentNeverTearsTheWin) {
  // One run to its end sets the span to kill within, and what a whole win leaves.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunGame(std::chrono::seconds(120)));
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_TRUE(PlayerPrefs::Open((dir_ / "data" / "settings.db").string()));
  const int wonCoins = PlayerPrefs::GetInt("CoinInGame");
  ASSERT_GT(wonCoins, 100);

  std::mt19937 random(20261223);
  std::uniform_int_distribution<long> when(0, span.count());
  int kills = 0, withWin = 0, fresh = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const long at = when(random);
    SCOPED_TRACE("killed " + std::to_string(at) + " us after the start");
    if (RunGame(std::chrono::microseconds(at))) continue;  // it finished first
    ++kills;
    const fs::path store = dir_ / "data" / "settings.db";
    if (!fs::exists(store)) {
      ++fresh;  // killed before the store was made
      continue;
    }
    ASSERT_TRUE(PlayerPrefs::Open(store.string()));
    for (const auto& e : fs::directory_iterator(dir_ / "data"))
      EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    PlayerDataSerializer r;
    const auto maps = r.LoadPref();
    const bool won = maps.size() > 1 && maps[0].Stars > 0;
    if (won) {
      ++withWin;
      EXPECT_TRUE(maps[1].UnLocked);
      EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), wonCoins);
      EXPECT_EQ(PlayerPrefs::GetInt("bestlevels"), 2);
    } else {
      EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame", 100), 100);
      EXPECT_TRUE(maps.size() < 2 || !maps[1].UnLocked);
    }
  }
  std::printf("killed program: %d random kills, %d with the win on disk, %d before the store existed\n", kills,
              withWin, fresh);
}

}  // namespace
