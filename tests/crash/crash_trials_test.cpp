// Crash trials: a game that wins levels, spends and earns gems and buys gem packages through the
// sandbox pay centre on loopback (the deposit panel, PayPal, the checkout page paid, the page
// landing on its end address) is killed at every write and sync of its store (made by the store's
// writer thread) in turn. After each
// kill the store must open with every acknowledged change in it and no win torn from its gems or
// its unlock; the next start's recovery, asking the sandbox, credits every paid order exactly once,
// and a start after that credits nothing more.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gameserver/http_manager.hpp"
#include "crash/killed_game.hpp"
#include "level/level_fixture.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_recovery.hpp"
#include "paycentre/deposit_start.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/service_config.hpp"
#include "paycentre/web_view_canvas.hpp"
#include "platform/http/http_client.hpp"
#include "platform/webview/scripted/scripted_web_view.hpp"
#include "progress/player_data_serializer.hpp"
#include "sandbox_server.hpp"
#include "support/fault_vfs.hpp"

namespace fs = std::filesystem;
namespace wv = gf::webview;
using gf::PlayerPrefs;

namespace {

// What the store should hold after a step: the balance, the levels won, and how many orders
// of the journal are still open and how many credited.
struct State {
  int coins = 0;
  std::set<int> won;
  int open = 0, credited = 0;
  bool operator==(const State&) const = default;
};

std::string Line(char tag, const State& s) {
  std::string out = std::string(1, tag) + " " + std::to_string(s.coins) + " " + std::to_string(s.open) + " " +
                    std::to_string(s.credited) + " |";
  for (int l : s.won) out += " " + std::to_string(l);
  return out + "\n";
}

State Parse(const std::string& line) {
  std::istringstream in(line.substr(2));
  State s;
  std::string bar;
  in >> s.coins >> s.open >> s.credited >> bar;
  for (int l; in >> l;) s.won.insert(l);
  return s;
}

constexpr int kPackageGems = 99;

NetWork::Commodity Package() {
  NetWork::Commodity c;
  c.id = 2;
  c.productId = "Package99Gems";
  c.amount = 1.99;
  c.extra_items = std::map<std::string, double>{{"2", double(kPackageGems)}};
  return c;
}

// The game's shop against the sandbox, as one start of the game sets it up: the configuration,
// both request managers on a real HTTP client, the deposit objects (whose recovery asks for
// open orders at once) and a wallet that credits the way the services facade does, inside the
// journal's crediting commit. A scripted web view stands in for the page.
class Shop {
 public:
  Shop(const sandbox::Keys& keys, const std::string& baseUrl) : base_(baseUrl) {
    NetWork::HttpManager::uniqueAPIs.clear();
    NetWorkPayC::PayCenterManager::uniqueAPIs.clear();
    DepositJournal::active.clear();
    auto backend = std::make_unique<wv::ScriptedBackend>();
    views_ = backend.get();
    wv::WebViews::InstallBackendForTests(std::move(backend));
    wv::WebViews::Configure(wv::Mode::InApp, false);
    sandbox::Keys k = keys;
    k.payCenterUrl = baseUrl;
    std::string error;
    auto cfg = ServiceConfig::Parse(k.ToJson(), &error);
    if (!cfg) ADD_FAILURE() << error;
    else FunctionDefine::SetConfig(*cfg);
    gf::GameObject::Create("FunctionDefine")->AddComponent<FunctionDefine>();
    gf::GameObject::Create("HttpManager")->AddComponent<NetWork::HttpManager>()->client = &http_;
    gf::GameObject::Create("PayCenterManager")->AddComponent<NetWorkPayC::PayCenterManager>()->client = &http_;
    DepositStart::CreateObjects();
    FunctionDefine::Instance->chargeSuccessCallBackParams1.Add(this, [this](const NetWork::Commodity& c) {
      ++credits;
      if (DataManager::Instance) DataManager::Instance->AddCoins(static_cast<int>(c.RewardDiamond()));
      else PlayerPrefs::SetInt("CoinInGame", PlayerPrefs::GetInt("CoinInGame", 100) + static_cast<int>(c.RewardDiamond()));
    });
    Frame();
  }
  ~Shop() {
    gf::World::Get().Clear();  // the managers cancel what they still have in flight
    FunctionDefine::ClearConfig();
    DepositJournal::active.clear();
    wv::WebViews::InstallBackendForTests(nullptr);
    wv::WebViews::Configure(wv::Mode::InApp, true);
  }

  void Frame() {
    http_.Wait(1);
    gf::World::Get().RunFrame(1.0 / 60);
    wv::WebViews::Pump();
  }
  // Frames until pred holds, bounded in real time.
  bool Until(const std::function<bool()>& pred, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  // The start-up recovery round has asked about every open order and had its answers.
  bool Recovered() {
    return Until([] {
      return DepositRecovery::Instance && DepositRecovery::Instance->rounds() > 0 && !DepositRecovery::Instance->running() &&
             NetWorkPayC::PayCenterManager::uniqueAPIs.empty() && NetWork::HttpManager::uniqueAPIs.empty();
    });
  }

  // The player buys the package with PayPal on the pay centre and pays on the checkout page;
  // true once the gems are credited and the checkout has closed.
  bool Buy() {
    const int before = credits;
    FunctionDefine::Instance->isPayCenter = true;
    DepositInfoUI::Instance->Show(Package());
    DepositInfoUI::Instance->OnPaypal->Click();
    if (!Until([&] { return WebViewCanvas::Instance->IsShown() && views_->newest() && !views_->newest()->loads.empty(); }))
      return false;
    wv::ScriptedWebView* page = views_->newest();
    const std::string checkout = page->loads.back();
    const std::string end = base_ + sandbox::Server::kEndFragment + "paid?order_no=" + checkout.substr(checkout.rfind('/') + 1);
    // The player's browser follows the page's Pay link to its end address.
    std::optional<int> status;
    http_.Send(gf::HttpCall::Get(end), [&](const gf::HttpResult& r) { status = r.status; });
    if (!Until([&] { return status.has_value(); }) || *status != 200) return false;
    page->Navigate(end);
    return Until([&] { return credits == before + 1 && !WebViewCanvas::Instance->IsShown(); });
  }

  int credits = 0;

 private:
  std::string base_;
  gf::HttpClient http_;
  wv::ScriptedBackend* views_ = nullptr;
};

class CrashTrials : public LevelScene {
 protected:
  static constexpr int kLevels = 8;

  void SetUp() override {
    LevelScene::SetUp();
    // Hundreds of games, each logging every request: only what goes wrong is worth printing.
    logLevel_ = gf::Log::Level();
    gf::Log::SetLevel(gf::LogLevel::Warning);
    std::string error;
    auto keys = sandbox::Keys::LoadFile(GEMFALL_SANDBOX_CONFIG, &error);
    ASSERT_TRUE(keys) << error;
    keys_ = *keys;
    sandbox_ = std::make_unique<SandboxProgram>();
    ASSERT_NE(sandbox_->port(), 0);
  }
  void TearDown() override {
    LevelScene::TearDown();
    sandbox_.reset();
    gf::Log::SetLevel(logLevel_);
  }

  // The game: wins kLevels levels; before each the player watches an advertisement (+10) and
  // buys a booster (-7), after each buys a gem package from the win panel. Each step is announced ("P", about to
  // happen) and acknowledged ("A", returned) on fd; "I" is a state the step may leave on the way
  // (the order written down before its page opened, not yet paid).
  void Game(int fd) {
    State s;
    auto say = [&](char tag, const State& st) {
      // A step is acknowledged as the game acknowledges a write: from its completion, run by
      // the frame side once the store's writer thread has it on disk.
      if (tag == 'A') {
        bool durable = false;
        PlayerPrefs::WhenSaved([&](bool saved) {
          if (!saved) _exit(5);
          durable = true;
        });
        while (!durable) {
          PlayerPrefs::RunCompletions();
          std::this_thread::yield();
        }
      }
      const std::string l = Line(tag, st);
      if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) _exit(3);
    };
    Shop shop(keys_, sandbox_->BaseUrl());
    for (int level = 1; level <= kLevels; ++level) {
      Play(1, level, 60, 21);
      if (level == 1) {
        s.coins = Coins();
        say('A', s);
      }
      s.coins += 10;
      say('P', s);
      DataManager::Instance->AddCoins(10);
      say('A', s);
      s.coins -= 7;
      say('P', s);
      DataManager::Instance->RemoveCoins(7);
      say('A', s);
      // 40,000 and a whole second left: 40,500, two stars, 42 gems.
      s.coins += 42;
      s.won.insert(level);
      say('P', s);
      MapLoader::score = 40000;
      MapLoader::time = 1.5f;
      menu->Win();
      say('A', s);
      // From the win panel, a gem package.
      State ordered = s;
      ++ordered.open;
      say('I', ordered);
      ++s.credited;
      s.coins += kPackageGems;
      say('P', s);
      if (!shop.Buy()) _exit(4);
      say('A', s);
      PanelOf<WinUI>("WinUI")->ClickedNextBtn();
      Frames(1);
    }
  }

  struct Run {
    std::vector<State> acked;
    std::vector<State> underWay;  // announced after the last acknowledgement
  };

  // Runs the game in a child, killed at write number killAt (0: never).
  Run RunChild(long killAt, long* writes = nullptr) {
    PlayerPrefs::Close();
    int pipeFd[2], countFd[2];
    EXPECT_EQ(::pipe(pipeFd), 0);
    EXPECT_EQ(::pipe(countFd), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFd[0]);
      ::close(countFd[0]);
      {
        FaultVfs faults;
        if (killAt > 0) faults.Set({FaultVfs::Action::Kill, killAt, -1, false});
        PlayerPrefs::Open((dir / "settings.db").string());
        Game(pipeFd[1]);
        PlayerPrefs::Close();
        const long n = faults.writes();
        if (::write(countFd[1], &n, sizeof n) != sizeof n) _exit(3);
      }
      _exit(0);
    }
    ::close(pipeFd[1]);
    ::close(countFd[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    long n = 0;
    const bool counted = ::read(countFd[0], &n, sizeof n) == sizeof n;
    ::close(pipeFd[0]);
    ::close(countFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (writes) *writes = counted ? n : -1;

    Run run;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
      if (l.empty()) continue;
      if (l[0] == 'A') {
        run.acked.push_back(Parse(l));
        run.underWay.clear();
      } else {
        run.underWay.push_back(Parse(l));
      }
    }
    return run;
  }

  // What the store on disk holds, read the way the next start reads it.
  State OnDisk(std::string& trouble) {
    if (!PlayerPrefs::Open((dir / "settings.db").string())) trouble += "the store did not open; ";
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) trouble += "store moved aside; ";
    State s;
    s.coins = PlayerPrefs::GetInt("CoinInGame", 100);
    for (const auto& o : DepositJournal::All()) {
      if (o.state == "open") ++s.open;
      else if (o.state == "credited") ++s.credited;
      else trouble += "order " + o.key + " closed; ";
    }
    PlayerDataSerializer r;
    const auto maps = r.LoadPref();
    for (size_t i = 0; i < maps.size(); ++i) {
      if (maps[i].Stars == 0) continue;
      s.won.insert(static_cast<int>(i) + 1);
      if (i + 1 < maps.size() && !maps[i + 1].UnLocked) trouble += "level " + std::to_string(i + 2) + " locked after a win; ";
      if (PlayerPrefs::GetInt("bestlevels") < static_cast<int>(i) + 2) trouble += "bestlevels behind a win; ";
    }
    PlayerPrefs::Close();
    return s;
  }

  // Orders of the journal the sandbox has as paid.
  int PaidAtTheSandbox() {
    int paid = 0;
    for (const auto& o : DepositJournal::All()) {
      paid += sandbox_->OrderStatus(o.app_order_id) == sandbox::PaySuccess;
    }
    return paid;
  }

  // The next start: its recovery asks the sandbox about every open order. Returns the balance
  // it leaves, and checks the journal against the sandbox: every paid order credited, every
  // credited order paid.
  int Start(std::string& trouble) {
    if (!PlayerPrefs::Open((dir / "settings.db").string())) trouble += "the store did not open; ";
    {
      Shop shop(keys_, sandbox_->BaseUrl());
      if (!shop.Recovered()) trouble += "recovery did not end; ";
      for (const auto& o : DepositJournal::All()) {
        const bool paid = sandbox_->OrderStatus(o.app_order_id) == sandbox::PaySuccess;
        if (paid != (o.state == "credited")) trouble += "order " + o.key + " " + o.state + (paid ? " but paid; " : " but not paid; ");
      }
    }
    const int coins = PlayerPrefs::GetInt("CoinInGame", 100);
    PlayerPrefs::Close();
    return coins;
  }

  void Wipe() {
    PlayerPrefs::Close();
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "assets") fs::remove_all(e.path());
  }

  sandbox::Keys keys_;
  std::unique_ptr<SandboxProgram> sandbox_;
  gf::LogLevel logLevel_ = gf::LogLevel::Info;
};

TEST_F(CrashTrials, AKillAtAnyWriteLosesNothingAcknowledgedAndCreditsEveryPaidOrderOnce) {
  // A run to the end counts the writes and syncs there are to kill at.
  long writes = 0;
  const Run all = RunChild(0, &writes);
  ASSERT_EQ(all.acked.size(), 1u + 4u * kLevels);
  ASSERT_GT(writes, 4L * kLevels);
  std::string trouble;
  EXPECT_EQ(OnDisk(trouble), all.acked.back());
  EXPECT_EQ(all.acked.back().credited, kLevels);
  EXPECT_EQ(trouble, "");

  int killed = 0, inFlight = 0, recovered = 0;
  for (long at = 1; at <= writes; at += KillStride()) {
    SCOPED_TRACE("killed at write " + std::to_string(at) + " of " + std::to_string(writes));
    Wipe();
    Run run = RunChild(at);
    // Killed while the first launch wrote its defaults: nothing was acknowledged yet.
    if (run.acked.empty()) run.acked.push_back(State{100, {}, 0, 0});
    trouble.clear();
    const State disk = OnDisk(trouble);
    EXPECT_EQ(trouble, "");
    // The last acknowledged step, or a state of the one under way when the kill came: never
    // less, never half of a step, never more.
    bool asUnderWay = false;
    for (const State& w : run.underWay) asUnderWay = asUnderWay || disk == w;
    std::string told = Line('A', run.acked.back());
    for (const State& w : run.underWay) told += Line('P', w);
    EXPECT_TRUE(disk == run.acked.back() || asUnderWay) << Line('D', disk) << told;
    // The next start credits what was paid but not credited, exactly once; the one after it
    // finds nothing to do.
    PlayerPrefs::Open((dir / "settings.db").string());
    const int owed = PaidAtTheSandbox() - disk.credited;
    PlayerPrefs::Close();
    EXPECT_GE(owed, 0);
    const int first = Start(trouble);
    EXPECT_EQ(first, disk.coins + kPackageGems * owed);
    EXPECT_EQ(Start(trouble), first);
    EXPECT_EQ(trouble, "");
    ++killed;
    inFlight += asUnderWay ? 1 : 0;
    recovered += owed;
  }
  std::printf("crash trials: %d kills at every write and sync of %d steps (%d orders bought through the sandbox); "
              "%d landed the step under way, %d paid orders credited by the next start\n",
              killed, static_cast<int>(all.acked.size()) - 1, kLevels, inFlight, recovered);
}

}  // namespace
