// The real game program buying a gem package with PayPal from the sandbox pay centre, killed
// (SIGKILL) while the pay centre holds the launch's answer: the order exists there, paid at launch,
// and the game died before its order number reached the disk. The next start must find the order
// again, credit it once, and a start after that must change nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "crash/killed_game.hpp"
#include "paycentre/deposit_journal.hpp"
#include "sandbox_server.hpp"

namespace fs = std::filesystem;
using gf::PlayerPrefs;

namespace {

constexpr const char* kLaunchPath = "/api/v1/payments/paypal";

constexpr const char* kBuy =
    "until scene == HomeScene 60\n"
    "tap ClickedShop\n"
    "tap IAP_Buy1_99Coins\n"
    "until panel == DepositInfoUI\n"
    "tap paypal\n"
    "until panel == WebViewCanvas 60\n";

// The running game program among this test's children (the sandbox program is one too).
pid_t GameChild() {
  const fs::path game = fs::weakly_canonical(GEMFALL_GAME);
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (comm) state ppid ...": the name may hold spaces, so read after its last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    std::error_code ec;
    if (ppid == ::getpid() && fs::read_symlink(e.path() / "exe", ec) == game) return std::stoi(name);
  }
  return -1;
}

class LaunchKill : public SandboxGameTest {
 protected:
  LaunchKill() : SandboxGameTest("launchkill", kBuy) {}

  bool Post(const std::string& path, const std::string& json) {
    httplib::Client client("127.0.0.1", sandbox_->port());
    auto r = client.Post(path, json, "application/json");
    return r && r->status == 200;
  }
  // The launches the pay centre acted on and whose answer it is holding back.
  int Held() {
    std::string body;
    if (sandbox_->Get("/sandbox/hits?path=" + std::string(kLaunchPath), &body) != 200) return -1;
    const auto j = nlohmann::json::parse(body, nullptr, false);
    return j.is_object() && j.contains("held") ? j["held"].get<int>() : -1;
  }
  std::string SandboxOrderNo(const std::string& appOrderId) {
    std::string body;
    if (sandbox_->Get("/sandbox/order?app_order_id=" + httplib::detail::encode_query_param(appOrderId), &body) != 200)
      return "";
    const auto j = nlohmann::json::parse(body, nullptr, false);
    return j.is_object() && j.contains("order_no") ? j["order_no"].get<std::string>() : "";
  }
  // The journal's only order and the wallet, as the next start finds them.
  DepositOrder Only(int& gems) {
    EXPECT_EQ(game_.OpenStore(), "");
    const auto all = DepositJournal::All();
    gems = PlayerPrefs::GetInt("CoinInGame", 100);
    PlayerPrefs::Close();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? DepositOrder{} : all.front();
  }
};

TEST_F(LaunchKill, AnOrderPaidAtLaunchWhoseAnswerDiedWithTheGameIsCreditedOnceAtTheNextStart) {
  ASSERT_TRUE(Post("/sandbox/paypal", R"({"autopay": true})"));
  // The first launch is acted on (the order made and paid) and its answer kept back.
  ASSERT_TRUE(Post("/sandbox/faults", std::string(R"({"path": ")") + kLaunchPath + R"(", "hold": 120, "times": 1})"));
  bool killed = false;
  game_.whileRunning = [&] {
    if (killed || Held() < 1) return;
    const pid_t pid = GameChild();
    if (pid > 0) killed = ::kill(pid, SIGKILL) == 0;
  };
  const int code = game_.Run(Args("buy.txt"), std::chrono::seconds(120));
  game_.whileRunning = nullptr;
  ASSERT_TRUE(killed) << "the game ended first: " << code;
  ASSERT_EQ(code, KilledGame::kOtherSignal);

  int gems = 0;
  const DepositOrder died = Only(gems);
  ASSERT_EQ(died.state, "open") << "the order is written down before its launch goes out";
  ASSERT_EQ(died.order_no, "") << "killed before the launch's answer could reach the disk";
  ASSERT_EQ(sandbox_->OrderStatus(died.app_order_id), sandbox::PaySuccess);
  EXPECT_EQ(gems, 100);

  // Two starts: the first credits the paid order, the second finds nothing left to do.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    EXPECT_EQ(game_.Run(Args("settle.txt"), std::chrono::seconds(120)), 0);
    const DepositOrder o = Only(gems);
    EXPECT_EQ(o.key, died.key);
    EXPECT_EQ(o.state, "credited");
    EXPECT_EQ(o.order_no, SandboxOrderNo(died.app_order_id)) << "the same order, never a second one";
    EXPECT_EQ(gems, 100 + kFirstPackageGems);
  }
  EXPECT_EQ(sandbox_->OrderStatus(died.app_order_id), sandbox::PaySuccess);
}

}  // namespace
