// Crash trials: a game that wins levels, spends and earns gems and buys gem packages (its orders
// written to the deposit journal, then credited as a paid answer would) is killed at every write
// and sync of its store (made by the store's writer thread) in turn; after each kill the store
// must open with every acknowledged change in it, no win torn from its gems or its unlock, and no
// order credited twice, however often recovery asks again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "level/level_fixture.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/function_define.hpp"
#include "progress/player_data_serializer.hpp"
#include "support/fault_vfs.hpp"

namespace fs = std::filesystem;
using gf::PlayerPrefs;

namespace {

// What the store should hold after a step: the balance, the levels won, and the journal's
// orders still open and those credited (by level number).
struct State {
  int coins = 0;
  std::set<int> won, open, credited;
  bool operator==(const State&) const = default;
};

std::string Line(char tag, const State& s) {
  std::string out = std::string(1, tag) + " " + std::to_string(s.coins);
  for (const auto* set : {&s.won, &s.open, &s.credited}) {
    out += " |";
    for (int l : *set) out += " " + std::to_string(l);
  }
  return out + "\n";
}

State Parse(const std::string& line) {
  std::istringstream in(line.substr(2));
  State s;
  in >> s.coins;
  std::set<int>* sets[] = {&s.won, &s.open, &s.credited};
  int at = -1;
  for (std::string w; in >> w;) {
    if (w == "|") ++at;
    else if (at >= 0) sets[at]->insert(std::stoi(w));
  }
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

std::string OrderKey(int level) { return "order-" + std::to_string(level); }

// The services facade's part of a purchase: the package's gems into the wallet, inside the
// journal's crediting commit.
FunctionDefine* Shop() {
  if (FunctionDefine::Instance) return FunctionDefine::Instance;
  auto* fd = gf::GameObject::Create("FunctionDefine")->AddComponent<FunctionDefine>();
  gf::World::Get().RunFrame(1.0 / 60);
  static int owner;
  FunctionDefine::Instance->chargeSuccessCallBackParams1.Add(&owner, [](const NetWork::Commodity& c) {
    if (DataManager::Instance) DataManager::Instance->AddCoins(static_cast<int>(c.RewardDiamond()));
    else PlayerPrefs::SetInt("CoinInGame", PlayerPrefs::GetInt("CoinInGame", 100) + static_cast<int>(c.RewardDiamond()));
  });
  return fd;
}

class CrashTrials : public LevelScene {
 protected:
  static constexpr int kLevels = 8;

  // The game: wins kLevels levels; before each the player watches an advertisement (+10) and
  // buys a booster (-7). Each step is announced ("P", about to happen) and acknowledged ("A",
  // returned) on fd.
  void Game(int fd) {
    State s;
    auto say = [&](char tag) {
      // A step is acknowledged as the game acknowledges a write: from its completion, run
      // by the frame side once the writer thread has it on disk.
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
      const std::string l = Line(tag, s);
      if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) _exit(3);
    };
    for (int level = 1; level <= kLevels; ++level) {
      Play(1, level, 60, 21);
      if (level == 1) {
        s.coins = Coins();
        say('A');
      }
      s.coins += 10;
      say('P');
      DataManager::Instance->AddCoins(10);
      say('A');
      s.coins -= 7;
      say('P');
      DataManager::Instance->RemoveCoins(7);
      say('A');
      // 40,000 and a whole second left: 40,500, two stars, 42 gems.
      s.coins += 42;
      s.won.insert(level);
      say('P');
      MapLoader::score = 40000;
      MapLoader::time = 1.5f;
      menu->Win();
      say('A');
      // A package bought: the order written down before its page opens, then credited.
      s.open.insert(level);
      say('P');
      DepositOrder order;
      order.key = order.app_order_id = OrderKey(level);
      order.path = DepositJournal::PathPayCentre;
      order.channel = "paypal";
      order.commodity = Package();
      DepositJournal::Open(order);
      say('A');
      s.open.erase(level);
      s.credited.insert(level);
      s.coins += kPackageGems;
      say('P');
      Shop();
      if (!DepositJournal::Credit(OrderKey(level), Package())) _exit(4);
      say('A');
      PanelOf<WinUI>("WinUI")->ClickedNextBtn();
      Frames(1);
    }
  }

  // Runs the game in a child, killed at write number killAt (0: never). Returns the steps it
  // acknowledged and the one it had announced but not acknowledged, if any.
  std::pair<std::vector<State>, std::optional<State>> RunChild(long killAt, long* writes = nullptr) {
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

    std::vector<State> acked;
    std::optional<State> pending;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
      if (l.empty()) continue;
      if (l[0] == 'A') {
        acked.push_back(Parse(l));
        pending.reset();
      } else {
        pending = Parse(l);
      }
    }
    return {acked, pending};
  }

  // What the store on disk holds, read the way the next start reads it.
  State OnDisk(std::string& trouble) {
    if (!PlayerPrefs::Open((dir / "settings.db").string())) trouble += "the store did not open; ";
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) trouble += "store moved aside; ";
    State s;
    s.coins = PlayerPrefs::GetInt("CoinInGame", 100);
    for (const auto& o : DepositJournal::All()) {
      const int level = std::stoi(o.key.substr(o.key.find('-') + 1));
      if (o.state == "open") s.open.insert(level);
      else if (o.state == "credited") s.credited.insert(level);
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

  // The next start's recovery, told by the pay centre that every order was paid: each open
  // order is credited once, a credited one never again. Returns the balance it leaves.
  int Recover(std::string& trouble) {
    if (!PlayerPrefs::Open((dir / "settings.db").string())) trouble += "the store did not open; ";
    Shop();
    for (int round = 0; round < 2; ++round)
      for (const auto& o : DepositJournal::All()) {
        const bool credited = DepositJournal::Credit(o.key, o.commodity);
        if (credited != (round == 0 && o.state == "open")) trouble += "order " + o.key + " credited wrongly; ";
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
};

TEST_F(CrashTrials, AKillAtAnyWriteLosesNothingAcknowledgedAndTearsNoWin) {
  // A run to the end counts the writes and syncs there are to kill at.
  long writes = 0;
  auto [all, none] = RunChild(0, &writes);
  ASSERT_EQ(all.size(), 1u + 5u * kLevels);
  ASSERT_GT(writes, 3L * kLevels);
  std::string trouble;
  EXPECT_EQ(OnDisk(trouble), all.back());
  EXPECT_EQ(trouble, "");

  int killed = 0, inFlight = 0;
  for (long at = 1; at <= writes; ++at) {
    SCOPED_TRACE("killed at write " + std::to_string(at) + " of " + std::to_string(writes));
    Wipe();
    auto [acked, pending] = RunChild(at);
    // Killed while the first launch wrote its defaults: nothing was acknowledged yet.
    if (acked.empty()) acked.push_back(State{100, {}, {}, {}});
    trouble.clear();
    const State disk = OnDisk(trouble);
    EXPECT_EQ(trouble, "");
    // Either the last acknowledged step, or the one under way when the kill came: never less,
    // never half of it, never more.
    const bool asAcked = disk == acked.back();
    const bool asPending = pending && disk == *pending;
    EXPECT_TRUE(asAcked || asPending) << Line('D', disk) << Line('A', acked.back())
                                      << (pending ? Line('P', *pending) : "");
    // Recovery credits what was paid but not credited, exactly once.
    const int recovered = Recover(trouble);
    EXPECT_EQ(trouble, "");
    EXPECT_EQ(recovered, disk.coins + kPackageGems * static_cast<int>(disk.open.size()));
    ++killed;
    inFlight += asPending ? 1 : 0;
  }
  std::printf("crash trials: %d kills at every write and sync of %d steps; %d landed the step under way\n",
              killed, static_cast<int>(all.size()) - 1, inFlight);
}

}  // namespace
