// The game program itself buying gems against the sandbox: headless, through the developer
// checkout panel, by --script; and a paid order whose process was killed before the credit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "sandbox_server.hpp"

namespace {

namespace fs = std::filesystem;
constexpr const char* kQueryPath = "/api/v1/client/orders/query";
constexpr int kPackageGems = 500;  // the shop's first package, "Package99Gems"

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class DepositProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gemfall_deposit_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    std::string error;
    auto keys = sandbox::Keys::LoadFile(GEMFALL_SANDBOX_CONFIG, &error);
    ASSERT_TRUE(keys) << error;
    server_ = std::make_unique<sandbox::Server>(*keys);
    ASSERT_NE(server_->Start(), 0);
    server_->SetAutopay(true);  // nobody visits the page in a headless run
    sandbox::Keys k = *keys;
    k.payCenterUrl = server_->BaseUrl();
    std::ofstream(dir_ / "config.json") << k.ToJson();
    k.isPayCenter = false;
    std::ofstream(dir_ / "config-gameserver.json") << k.ToJson();
    // The system browser lies outside the game: this one notes the address it was given.
    std::ofstream(dir_ / "bin" / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << (dir_ / "opened.txt").string() << "'\n";
    fs::permissions(dir_ / "bin" / "xdg-open", fs::perms::owner_all);
  }
  void TearDown() override {
    if (server_) server_->Stop();  // none when the test was skipped before it started one
    fs::remove_all(dir_);
  }
  std::string Script(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  std::vector<std::string> Args(std::vector<std::string> extra, bool windowed = false) {
    std::vector<std::string> a = {GEMFALL_BINARY_DIR "/gemfall", "--data-dir", (dir_ / "data").string(),
                                  "--config", (dir_ / configName_).string(), "--report"};
    if (!windowed) a.push_back("--headless");
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  // Starts the game; its output goes to files in the test's folder.
  pid_t Start(const std::vector<std::string>& args) {
    ++runs_;
    const std::string out = (dir_ / ("out" + std::to_string(runs_))).string();
    const std::string err = (dir_ / ("err" + std::to_string(runs_))).string();
    const std::string path = (dir_ / "bin").string() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    pid_t pid = fork();
    if (pid == 0) {
      setenv("PATH", path.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }
  struct Result {
    int code = -1;
    nlohmann::json report;
    std::string err;
  };
  Result Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Slurp(dir_ / ("err" + std::to_string(runs_)));
    std::istringstream lines(Slurp(dir_ / ("out" + std::to_string(runs_))));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line[0] == '{') r.report = nlohmann::json::parse(line, nullptr, false);
    return r;
  }
  Result Run(const std::vector<std::string>& extra, bool windowed = false) { return Finish(Start(Args(extra, windowed))); }
  // Waits (real time, bounded) until the sandbox saw more requests on a path, then kills the game.
  void KillWhenHit(pid_t pid, const std::string& path, int hits) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server_->Hits(path) < hits && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(server_->Hits(path), hits);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  int GemsNow() {
    Result r = Run({"--script", Script("gems.txt", "until depositOpenOrders == 0 3600\n")});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.report.value("gems", -1);
  }

  static constexpr const char* kBuy =
      "until scene == HomeScene 60\n"
      "tap ClickedShop\n"
      "tap IAP_Buy1_99Coins\n"
      "until panel == DepositInfoUI\n"
      "tap paypal\n"
      "until panel == WebViewCanvas 3600\n"
      "expect webCheckout == developer\n"
      "tap DevCommit\n";

  fs::path dir_;
  std::string configName_ = "config.json";
  std::unique_ptr<sandbox::Server> server_;
  int runs_ = 0;
};

TEST_F(DepositProgramTest, HeadlessPurchaseThroughTheDeveloperPanel) {
  const int before = GemsNow();
  ASSERT_GE(before, 0);
  Result r = Run({"--script", Script("buy.txt", std::string(kBuy) + "until depositOpenOrders == 0 3600\n"
                                                                     "until panel != WebViewCanvas 3600\n")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.report["gems"].get<int>(), before + kPackageGems);
  EXPECT_NE(Slurp(dir_ / "opened.txt").find("/sandbox/checkout/"), std::string::npos);  // handed to the browser
  EXPECT_EQ(GemsNow(), before + kPackageGems);  // the store has them after a restart
}

TEST_F(DepositProgramTest, KilledAfterPayingIsCreditedOnceAtTheNextStartEvenWhenKilledAgain) {
  const int before = GemsNow();
  ASSERT_GE(before, 0);
  const int hits = server_->Hits(kQueryPath);
  // The order is paid; the answer to the game's query is late, and the game dies waiting.
  server_->SetFault(kQueryPath, sandbox::Fault{60, 0, sandbox::FaultBody::Normal, -1, 0});
  KillWhenHit(Start(Args({"--script", Script("buy.txt", std::string(kBuy) + "wait 100000\n")})), kQueryPath, hits + 1);
  // The next start asks again and dies too, before the answer.
  KillWhenHit(Start(Args({"--script", Script("idle.txt", "wait 100000\n")})), kQueryPath, hits + 2);
  server_->ClearFaults();
  EXPECT_EQ(GemsNow(), before + kPackageGems);
  EXPECT_EQ(GemsNow(), before + kPackageGems);  // never twice
}

// The same purchases in the game's window with the real in-game browser engine (a display is
// needed: the tests run under a virtual one). The page is paid by clicking its Pay link.
class DepositInAppTest : public DepositProgramTest {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no display for the game's window";
    DepositProgramTest::SetUp();
    server_->SetAutopay(false);
  }
  Result Buy(const std::string& steps) {
    return Run({"--window", "540x960", "--webview", "inapp", "--script",
                Script("buy.txt", "until scene == HomeScene 60\n"
                                  "tap ClickedShop\n"
                                  "tap IAP_Buy1_99Coins\n"
                                  "until panel == DepositInfoUI\n" +
                                      steps)},
               true);
  }
  static std::string Card(const std::string& number) {
    const std::string field = "CreditCardUI/No_Main/ScrollView/Content/";
    const std::string year = std::to_string((std::time(nullptr) / 31557600 + 1970 + 2) % 100);
    std::string s = "tap credit_card\nuntil panel == CreditCardUI\n";
    const std::pair<const char*, std::string> fields[] = {{"InputField_Number", number},  {"InputField_Date", "12" + year},
                                                         {"InputField_CVC", "123"},      {"InputField_First", "Ada"},
                                                         {"InputField_Last", "Lovelace"}, {"InputField_Email", "ada@example.com"}};
    for (const auto& [name, text] : fields) s += "tap " + field + name + "/InputField\ntype " + text + "\n";
    return s + "wait 0.3\ntap OnConfirm\n";
  }
  static constexpr const char* kPayOnPage =
      "until webview contains /sandbox/checkout/ 30\n"
      "expect webCheckout == inapp\n"
      "web document.getElementById('pay').click(); 'paid'\n"
      "until panel != WebViewCanvas 30\n"
      "until depositOpenOrders == 0 30\n";
};

TEST_F(DepositInAppTest, PaypalOnThePayCentrePaidOnThePage) {
  const int before = GemsNow();
  // The panel closes once the gems are on disk.
  Result r = Buy(std::string("tap paypal\n") + kPayOnPage + "until depositPanelOpen == false 30\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.report["gems"].get<int>(), before + kPackageGems);
  EXPECT_EQ(GemsNow(), before + kPackageGems);
}

TEST_F(DepositInAppTest, PaypalCompleteStepWithoutAPage) {
  const int before = GemsNow();
  server_->SetPaypalStep("complete");
  Result r = Buy("tap paypal\nuntil depositOpenOrders == 0 30\nuntil panel != DepositInfoUI 30\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(GemsNow(), before + kPackageGems);
}

TEST_F(DepositInAppTest, PaypalOnTheGameServerLeavesTheDepositPanelOpen) {
  configName_ = "config-gameserver.json";
  const int before = GemsNow();
  Result r = Buy(std::string("tap paypal\n") + kPayOnPage + "expect depositPanelOpen == true\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(GemsNow(), before + kPackageGems);
}

TEST_F(DepositInAppTest, CardStepsWebviewCompleteBrowserAndWaitForm) {
  const int before = GemsNow();
  Result page =
      Buy(Card(sandbox::kPayingCard) + kPayOnPage + "until panel != CreditCardUI 30\nexpect depositPanelOpen == false\n");
  ASSERT_EQ(page.code, 0) << page.err;
  Result complete = Buy(Card(sandbox::kCompleteCard) + "until depositOpenOrders == 0 30\nuntil panel != CreditCardUI 30\n");
  ASSERT_EQ(complete.code, 0) << complete.err;
  // The page goes to the system browser; the order is paid there, and the game's window
  // regains the focus.
  server_->SetAutopay(true);
  Result browser = Buy(Card(sandbox::kBrowserCard) +
                       "until cardBrowserMode == true 30\nexpect panel == CreditCardUI\nfocus\nuntil depositOpenOrders == 0 30\n"
                       "until panel != CreditCardUI 30\n");
  ASSERT_EQ(browser.code, 0) << browser.err;
  EXPECT_NE(Slurp(dir_ / "opened.txt").find("/sandbox/checkout/"), std::string::npos);
  Result waitForm = Buy(Card(sandbox::kWaitFormCard) + "until notice contains Failed 30\nexpect panel == CreditCardUI\n");
  ASSERT_EQ(waitForm.code, 0) << waitForm.err;
  EXPECT_EQ(GemsNow(), before + 3 * kPackageGems);
}

}  // namespace
