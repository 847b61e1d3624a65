// The real game program, winning level 1 headless and then buying a gem package from the sandbox
// pay centre on loopback, killed (SIGKILL) at random moments: each time the store opens as it is,
// the win is there whole (stars, unlock, gems) or not at all, every gem beyond the win comes from
// an order credited once, and the next start credits every paid order exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "crash/killed_game.hpp"
#include "paycentre/deposit_journal.hpp"
#include "progress/player_data_serializer.hpp"
#include "sandbox_server.hpp"

namespace fs = std::filesystem;
using gf::PlayerPrefs;
using std::chrono::microseconds;

namespace {


// The developer checkout of a headless run: the shop's first package with PayPal, the page handed
// to the system browser, and the commit the developer taps once the player has paid there.
constexpr const char* kBuy =
    "until scene == HomeScene 60\n"
    "tap ClickedShop\n"
    "tap IAP_Buy1_99Coins\n"
    "until panel == DepositInfoUI\n"
    "tap paypal\n"
    "until panel == WebViewCanvas 60\n"
    "expect webCheckout == developer\n"
    "tap DevCommit\n"
    "until panel != WebViewCanvas 60\n";

class KilledProgram : public SandboxGameTest {
 protected:
  KilledProgram() : SandboxGameTest("kill", kBuy) {}
  void SetUp() override {
    SandboxGameTest::SetUp();
    if (HasFatalFailure()) return;
    // The system browser lies outside the game: this one notes the address it was given, and the
    // test pays it as the player would.
    fs::create_directories(game_.dir / "bin");
    std::ofstream(game_.dir / "bin" / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened().string() << "'\n";
    fs::permissions(game_.dir / "bin" / "xdg-open", fs::perms::owner_all);
    game_.env["PATH"] = (game_.dir / "bin").string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  }

  fs::path opened() const { return game_.data() / "opened.txt"; }
  static std::vector<std::string> Win() { return {"--level", "1", "--autoplay", "--seed", "2"}; }

  // The player pays every checkout page the browser was given.
  void PayOpenedPages() {
    std::ifstream in(opened());
    for (std::string url; std::getline(in, url);) {
      const std::string order = url.substr(url.rfind('/') + 1);
      if (paid_.insert(order).second) {
        ASSERT_TRUE(sandbox_->Pay(order)) << url;
      }
    }
  }

  // The win run, then the purchase run, on a fresh data folder, killed at `at` into the whole
  // (never, when at is larger). True when it was killed.
  bool WinAndBuy(microseconds at) {
    game_.Fresh();
    paid_.clear();
    const auto t0 = std::chrono::steady_clock::now();
    if (game_.Run(Win(), at) == KilledGame::kKilled) return true;
    const auto left = at - std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - t0);
    const int code = RunPaying(Args("buy.txt"), left);
    PayOpenedPages();
    if (code == KilledGame::kKilled) return true;
    EXPECT_EQ(code, 0);
    return false;
  }
  // Runs the game, paying pages while it runs.
  int RunPaying(const std::vector<std::string>& args, microseconds delay) {
    game_.whileRunning = [this] { PayOpenedPages(); };
    const int code = game_.Run(args, delay);
    game_.whileRunning = nullptr;
    return code;
  }

  struct Stored {
    int gems = 100;
    bool won = false;
    int credited = 0, open = 0;
  };
  // The store as the next start finds it; trouble gets what is wrong.
  Stored Read(std::string& trouble) {
    Stored s;
    const std::string store = game_.OpenStore();
    if (store == "missing") return s;
    if (!store.empty()) {
      trouble += store + "; ";
      return s;
    }
    PlayerDataSerializer r;
    const auto maps = r.LoadPref();
    s.won = maps.size() > 1 && maps[0].Stars > 0;
    if (s.won && !maps[1].UnLocked) trouble += "level 2 locked after the win; ";
    if (s.won && PlayerPrefs::GetInt("bestlevels") != 2) trouble += "bestlevels behind the win; ";
    if (!s.won && maps.size() > 1 && maps[1].UnLocked) trouble += "level 2 open without the win; ";
    s.gems = PlayerPrefs::GetInt("CoinInGame", 100);
    for (const auto& o : DepositJournal::All()) {
      s.credited += o.state == "credited";
      s.open += o.state == "open";
    }
    PlayerPrefs::Close();
    return s;
  }
  // Every order of the journal credited exactly when the sandbox has it paid.
  void CheckAgainstTheSandbox(std::string& trouble) {
    if (game_.OpenStore() != "") return;
    for (const auto& o : DepositJournal::All()) {
      const bool paid = sandbox_->OrderStatus(o.app_order_id) == sandbox::PaySuccess;
      if (paid != (o.state == "credited")) trouble += "order " + o.key + " " + o.state + (paid ? " but paid; " : " but not paid; ");
    }
    PlayerPrefs::Close();
  }

  std::set<std::string> paid_;
};

TEST_F(KilledProgram, AKillAtARandomMomentNeverTearsTheWinNorCreditsAnOrderTwice) {
  // One run to its end sets the span to kill within, and what a whole win leaves.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(game_.Run(Win(), std::chrono::seconds(120)), 0);
  const auto winSpan = std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(game_.OpenStore(), "");
  const int wonGems = PlayerPrefs::GetInt("CoinInGame") - 100;
  ASSERT_GT(wonGems, 0);
  const auto t1 = std::chrono::steady_clock::now();
  ASSERT_EQ(RunPaying(Args("buy.txt"), std::chrono::seconds(120)), 0);
  const auto span = winSpan + std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - t1);
  ASSERT_EQ(RunPaying(Args("settle.txt"), std::chrono::seconds(120)), 0);
  std::string trouble;
  const Stored whole = Read(trouble);
  EXPECT_EQ(trouble, "");
  EXPECT_TRUE(whole.won);
  EXPECT_EQ(whole.credited, 1);
  EXPECT_EQ(whole.gems, 100 + wonGems + kFirstPackageGems);

  std::mt19937 random(20261223);
  std::uniform_int_distribution<long> when(0, span.count());
  int kills = 0, withWin = 0, fresh = 0, orders = 0, creditedInRun = 0, creditedAtStart = 0;
  for (int trial = 0; trial < 200; trial += KillStride()) {
    const long at = when(random);
    SCOPED_TRACE("killed " + std::to_string(at) + " us after the start");
    if (!WinAndBuy(microseconds(at))) continue;  // it finished first
    ++kills;
    trouble.clear();
    if (!fs::exists(game_.store())) {
      ++fresh;  // killed before the store was made
      continue;
    }
    const Stored s = Read(trouble);
    EXPECT_EQ(trouble, "");
    EXPECT_LE(s.credited + s.open, 1);
    EXPECT_EQ(s.gems, 100 + (s.won ? wonGems : 0) + kFirstPackageGems * s.credited);
    withWin += s.won;
    if (s.credited + s.open == 0) continue;
    // An order was written down: the next start asks the sandbox about it (the player may have
    // paid in the browser after the game died) and credits it once if paid; a start after that
    // changes nothing.
    ++orders;
    creditedInRun += s.credited;
    for (int start = 0; start < 2; ++start) {
      const int code = RunPaying(Args("settle.txt"), std::chrono::seconds(120));
      EXPECT_TRUE(code == 0 || code == 3) << code;  // 3: an order nobody paid stays open
      const Stored after = Read(trouble);
      EXPECT_EQ(after.won, s.won);
      EXPECT_GE(after.credited, s.credited);
      EXPECT_EQ(after.gems, 100 + (s.won ? wonGems : 0) + kFirstPackageGems * after.credited);
      CheckAgainstTheSandbox(trouble);
      if (start == 0) creditedAtStart += after.credited - s.credited;
    }
    EXPECT_EQ(trouble, "");
  }
  std::printf("killed program: %d random kills, %d with the win on disk, %d before the store existed; "
              "%d with an order written down (%d credited before the kill, %d by the next start)\n",
              kills, withWin, fresh, orders, creditedInRun, creditedAtStart);
}

}  // namespace
