// The player's stored settings: typed values, defaults, erasing, and surviving damage and kills.
#include "platform/settings/player_prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/settings/settings_store.hpp"
#include "support/fault_vfs.hpp"
#include <sqlite3.h>

namespace fs = std::filesystem;
using gf::PlayerPrefs;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("gemfall-prefs-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "settings.db").string();
    logs_.clear();
    PlayerPrefs::SetLogSink([this](int level, std::string_view text) { logs_.emplace_back(level, std::string(text)); });
  }
  void TearDown() override {
    PlayerPrefs::Close();
    PlayerPrefs::SetLogSink(nullptr);
    fs::remove_all(dir_);
  }
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) out.push_back(e.path());
    return out;
  }
  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
  std::string path_;
  std::vector<std::pair<int, std::string>> logs_;
};

TEST_F(PrefsTest, ValuesKeepTheirTypeAndAbsentOrMistypedKeysGiveTheDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  PlayerPrefs::SetInt("CoinInGame", -10);
  PlayerPrefs::SetInt("max", INT_MAX);
  PlayerPrefs::SetInt("min", INT_MIN);
  PlayerPrefs::SetFloat("volume", 0.125f);
  PlayerPrefs::SetString("FIRSSSTTIME", "True");
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetString("DATA", "<Players>\n  <P Name=\"1-01\" />\n</Players> ünï");
  // Keys are data, never part of the statement.
  PlayerPrefs::SetInt("x'); DROP TABLE prefs; --", 7);

  // Reopening proves the values came from the file, not a cache.
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame", 5), -10);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.125f);
  EXPECT_EQ(PlayerPrefs::GetString("FIRSSSTTIME", "False"), "True");
  EXPECT_EQ(PlayerPrefs::GetString("empty", "dflt"), "");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("DATA"), "<Players>\n  <P Name=\"1-01\" />\n</Players> ünï");
  EXPECT_EQ(PlayerPrefs::GetInt("x'); DROP TABLE prefs; --"), 7);

  struct Case {
    const char* key;
    int intDef;
    float floatDef;
    const char* stringDef;
    int wantInt;
    float wantFloat;
    std::string wantString;
  };
  const Case cases[] = {
      {"absent", 100, 2.5f, "0", 100, 2.5f, "0"},          // absent: every read gives its default
      {"volume", 3, 9.f, "s", 3, 0.125f, "s"},             // a float is no int or string
      {"FIRSSSTTIME", 3, 9.f, "s", 3, 9.f, "True"},        // a string is no number, even "True"
      {"CoinInGame", 3, 9.f, "s", -10, 9.f, "s"},          // an int is no float or string
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, c.intDef), c.wantInt);
    EXPECT_EQ(PlayerPrefs::GetFloat(c.key, c.floatDef), c.wantFloat);
    EXPECT_EQ(PlayerPrefs::GetString(c.key, c.stringDef), c.wantString);
  }
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));

  // Writing another type replaces the value and its type.
  PlayerPrefs::SetString("CoinInGame", "lots");
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame", 1), 1);
  EXPECT_EQ(PlayerPrefs::GetString("CoinInGame"), "lots");
}

TEST_F(PrefsTest, DeleteKeyAndEraseAllAreDurable) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  for (const char* k : {"MUSIC", "SOUND", "WORLD"}) PlayerPrefs::SetInt(k, 1);
  PlayerPrefs::DeleteKey("SOUND");
  PlayerPrefs::DeleteKey("never-there");
  EXPECT_TRUE(PlayerPrefs::HasKey("MUSIC"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SOUND"));
  EXPECT_EQ(PlayerPrefs::GetInt("SOUND", 4), 4);

  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  for (const char* k : {"MUSIC", "SOUND", "WORLD"}) EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
  // Still usable after erasing.
  PlayerPrefs::SetInt("MUSIC", 0);
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", 1), 0);
  EXPECT_TRUE(logs_.empty());
}

TEST_F(PrefsTest, OpensOnFirstUseInTheDefaultFolder) {
  PlayerPrefs::Close();
  PlayerPrefs::SetDefaultDirectory((dir_ / "data").string());
  PlayerPrefs::SetInt("WORLD", 2);
  EXPECT_EQ(PlayerPrefs::Path(), (dir_ / "data" / "settings.db").string());
  EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db"));
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("WORLD"), 2);
  PlayerPrefs::SetDefaultDirectory("");
}

// A child plays frames that write an increasing counter; it says which value it is about to
// write and, from the write's completion, which value is durable. It is killed at a random
// moment. Whatever the moment, the store must open and hold at least the last value reported
// durable, and nothing beyond the last one written.
TEST_F(PrefsTest, KilledWriterNeverLosesAnAcknowledgedWrite) {
  std::random_device rd;
  const unsigned seed = rd();
  std::mt19937 rng(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::uniform_int_distribution<int> delayUs(0, 40000);

  struct Said {
    int written, durable;
  };
  int acknowledged = 0;
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    PlayerPrefs::Close();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PlayerPrefs::Open(path_);
      // Start from what is there, so every trial keeps counting up.
      for (int i = PlayerPrefs::GetInt("counter") + 1;; ++i) {
        Said w{i, 0};
        if (write(fds[1], &w, sizeof w) != sizeof w) _exit(1);
        PlayerPrefs::SetInt("counter", i);
        PlayerPrefs::SetString("counter-text", std::string(size_t(i % 500), 'x'));
        PlayerPrefs::WhenSaved([&fds, i](bool saved) {
          Said d{0, i};
          if (!saved || write(fds[1], &d, sizeof d) != sizeof d) _exit(1);
        });
        PlayerPrefs::RunCompletions();  // what a frame does
        // A frame's pace, so the child lives long enough for completions to come.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    int written = -1, durable = -1;
    for (Said v; read(fds[0], &v, sizeof v) == sizeof v;) {
      if (v.written) written = v.written;
      if (v.durable) durable = v.durable;
    }
    close(fds[0]);

    ASSERT_TRUE(PlayerPrefs::Open(path_));
    const int stored = PlayerPrefs::GetInt("counter", 0);
    if (durable >= 0) {
      ++acknowledged;
      EXPECT_GE(stored, durable);
    }
    if (written >= 0) {
      EXPECT_LE(stored, written);
    }
    EXPECT_TRUE(Aside().empty());
  }
  EXPECT_GT(acknowledged, 0);
  EXPECT_TRUE(logs_.empty()) << logs_.front().second;
}

// The frame thread never waits for the disk: a write is read back at once, and its completion
// comes in a later frame, by which time another connection to the file already sees it.
TEST_F(PrefsTest, AWriteIsReadAtOnceAndDurableWhenItsCompletionComes) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  std::vector<std::string> told;
  PlayerPrefs::SetInt("CoinInGame", 142);
  PlayerPrefs::WhenSaved([&](bool saved) {
    told.push_back(std::string("coins ") + (saved ? "saved" : "lost"));
    // What is on disk now, seen by another connection to the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'CoinInGame'", -1, &st, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 142);
    sqlite3_finalize(st);
    sqlite3_close(db);
  });
  PlayerPrefs::Transaction([] { PlayerPrefs::SetString("won", "L1"); },
                           [&](bool saved) { told.push_back(saved ? "win saved" : "win lost"); });
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 142);
  EXPECT_EQ(PlayerPrefs::GetString("won"), "L1");
  EXPECT_TRUE(told.empty());  // not from inside the write call
  ASSERT_TRUE(PlayerPrefs::Flush());
  EXPECT_EQ(told, (std::vector<std::string>{"coins saved", "win saved"}));
  // Nothing under way: the completion comes with the next round, not from inside the call.
  PlayerPrefs::WhenSaved([&](bool saved) { told.push_back(saved ? "idle saved" : "idle lost"); });
  EXPECT_EQ(told.size(), 2u);
  PlayerPrefs::RunCompletions();
  EXPECT_EQ(told.back(), "idle saved");
  EXPECT_TRUE(logs_.empty());
}

// A large value made off the frame (the level record's text): made once, by the writer or by a
// read that comes first, whichever wins; the disk gets exactly what a read gives.
TEST_F(PrefsTest, AMadeStringIsMadeOnceByWhoeverNeedsItFirst) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  std::atomic<int> made{0};
  auto text = [](int i) { return "<WorldMap n=\"" + std::to_string(i) + "\"/>"; };
  for (int i = 0; i < 50; ++i) {
    PlayerPrefs::SetMadeString("DATA", [&made, text, i] {
      ++made;
      return text(i);
    });
    // Every other one is read at once, racing the writer thread that commits it.
    if (i % 2) {
      EXPECT_EQ(PlayerPrefs::GetString("DATA"), text(i));
    }
  }
  ASSERT_TRUE(PlayerPrefs::Flush());
  EXPECT_EQ(made.load(), 50);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetString("DATA"), text(49));
}

TEST_F(PrefsTest, ATransactionCommitsAllItsWritesOrNone) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  PlayerPrefs::SetInt("gems", 100);
  int rolledBack = 0;
  const int listener = PlayerPrefs::AddRollbackListener([&] { ++rolledBack; });
  // Nested calls join the outer one; reads inside see the staged writes.
  std::vector<bool> done;
  PlayerPrefs::Transaction(
      [&] {
        PlayerPrefs::SetInt("gems", 142);
        PlayerPrefs::Transaction([] { PlayerPrefs::SetString("won", "L1"); },
                                 [&](bool saved) { done.push_back(saved); });
        EXPECT_EQ(PlayerPrefs::GetInt("gems"), 142);
      },
      [&](bool saved) { done.push_back(saved); });
  // A throw anywhere inside drops every write of the outermost call, at once.
  EXPECT_THROW(PlayerPrefs::Transaction(
                   [] {
                     PlayerPrefs::SetInt("gems", 999);
                     PlayerPrefs::DeleteKey("won");
                     PlayerPrefs::DeleteAll();
                     PlayerPrefs::SetInt("gems", 998);
                     PlayerPrefs::Transaction([] { throw std::runtime_error("killed mid-way"); });
                   },
                   [&](bool) { done.push_back(false); }),
               std::runtime_error);
  EXPECT_EQ(PlayerPrefs::GetInt("gems"), 142);
  EXPECT_EQ(PlayerPrefs::GetString("won"), "L1");
  EXPECT_EQ(rolledBack, 1);
  EXPECT_TRUE(PlayerPrefs::Flush());
  EXPECT_EQ(done, (std::vector<bool>{true, true}));
  PlayerPrefs::RemoveRollbackListener(listener);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("gems"), 142);
  EXPECT_EQ(PlayerPrefs::GetString("won"), "L1");
  // The store is usable again after a dropped transaction.
  PlayerPrefs::SetInt("gems", 150);
  EXPECT_EQ(PlayerPrefs::GetInt("gems"), 150);
}

TEST_F(PrefsTest, KilledTransactionsAreNeverTorn) {
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    PlayerPrefs::Close();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PlayerPrefs::Open(path_);
      for (int i = PlayerPrefs::GetInt("a") + 1;; ++i) {
        PlayerPrefs::Transaction([i] {
          PlayerPrefs::SetInt("a", i);
          PlayerPrefs::SetString("pad", std::string(size_t(i % 700), 'x'));
          PlayerPrefs::SetInt("b", i);
        });
        PlayerPrefs::RunCompletions();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + trial));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(PlayerPrefs::Open(path_));
    EXPECT_EQ(PlayerPrefs::GetInt("a"), PlayerPrefs::GetInt("b"));
  }
  EXPECT_TRUE(Aside().empty());
}

// Writes a real store with enough rows to span many pages, then spoils it.
void MakeStore(const std::string& path) {
  gf::SettingsStore s;
  ASSERT_TRUE(s.Open(path, nullptr));
  for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
  s.Close();  // the last close folds the log into the main file
}

// A valid SQLite file whose tables are not ours.
void MakeForeign(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(PrefsTest, ADamagedFileIsMovedAsideAndPlayGoesOnWithAFreshStore) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const Case cases[] = {
      {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(5000, '\x5a'); }},
      {"truncated",
       [](const std::string& p) {
         MakeStore(p);
         fs::resize_file(p, fs::file_size(p) / 2 + 100);
       }},
      {"scribbled pages",
       [](const std::string& p) {
         MakeStore(p);
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 * 3 + 10);
         f << std::string(3000, '\xff');
       }},
      {"another program's tables",
       [](const std::string& p) { MakeForeign(p, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
      {"settings table of another shape",
       [](const std::string& p) { MakeForeign(p, "CREATE TABLE prefs(name TEXT, value TEXT)"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    for (auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    logs_.clear();
    c.spoil(path_);
    const std::string before = ReadAll(path_);

    EXPECT_TRUE(PlayerPrefs::Open(path_));
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), before);  // kept as it was, for a look later
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].second.find(aside[0].string()), std::string::npos) << logs_[0].second;

    // The fresh store starts empty and keeps what is written to it.
    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    PlayerPrefs::SetInt("MUSIC", 1);
    PlayerPrefs::Close();
    EXPECT_TRUE(PlayerPrefs::Open(path_));
    EXPECT_EQ(PlayerPrefs::GetInt("MUSIC"), 1);
    EXPECT_EQ(Aside().size(), 1u);
  }
}

TEST_F(PrefsTest, WithNowhereToKeepAFileTheRunStillHasSettings) {
  std::ofstream(dir_ / "blocker") << "a file where the folder should be";
  const std::string path = (dir_ / "blocker" / "settings.db").string();
  EXPECT_FALSE(PlayerPrefs::Open(path));
  ASSERT_FALSE(logs_.empty());
  EXPECT_EQ(logs_.back().first, 2);
  PlayerPrefs::SetInt("SOUND", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SOUND"), 1);
  EXPECT_EQ(ReadAll(dir_ / "blocker"), "a file where the folder should be");
}

TEST_F(PrefsTest, APassingDiskFailureNeverThrowsAHealthyStoreAway) {
  struct Case {
    const char* name;
    FaultVfs::Plan plan;
    bool opens;  // the store still opens on disk (the failure came and went)
  };
  const Case cases[] = {
      {"every file open fails", {FaultVfs::Action::None, 1, -1, true}, false},
      {"every write fails", {FaultVfs::Action::Fail, 1, -1, false}, false},
      {"the disk is full", {FaultVfs::Action::Full, 1, -1, false}, false},
      {"the first write fails once", {FaultVfs::Action::Fail, 1, 1, false}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    for (auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    logs_.clear();
    // A healthy store from an earlier build, in SQLite's plain journal mode: opening it
    // writes (to switch the journal), so the first write comes at start-up.
    MakeForeign(path_,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                "INSERT INTO prefs VALUES('CoinInGame', 0, 104), ('DATA', 2, '<WorldMap/>')");
    const std::string before = ReadAll(path_);
    {
      FaultVfs faults;
      faults.Set(c.plan);
      EXPECT_EQ(PlayerPrefs::Open(path_), c.opens);
      EXPECT_TRUE(Aside().empty());
      EXPECT_EQ(PlayerPrefs::IsSaving(), c.opens);
      // Play goes on with what the file holds whenever it can still be read.
      if (!c.plan.failOpen) {
        EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 104);
      }
      PlayerPrefs::SetInt("CoinInGame", 5);
      PlayerPrefs::Close();
    }
    if (!c.opens) {
      EXPECT_EQ(ReadAll(path_), before);  // not a byte written over
    }
    // The next start, on a working disk, finds everything.
    ASSERT_TRUE(PlayerPrefs::Open(path_));
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), c.opens ? 5 : 104);
    EXPECT_EQ(PlayerPrefs::GetString("DATA"), "<WorldMap/>");
    EXPECT_TRUE(PlayerPrefs::IsSaving());
    EXPECT_TRUE(Aside().empty());
  }
}

TEST_F(PrefsTest, AWriteThatFailsIsReportedAndPlayGoesOn) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  PlayerPrefs::SetInt("CoinInGame", 104);
  PlayerPrefs::Close();
  FaultVfs faults;
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_TRUE(PlayerPrefs::IsSaving());
  int rolledBack = 0;
  const int listener = PlayerPrefs::AddRollbackListener([&] { ++rolledBack; });
  faults.Set({FaultVfs::Action::Full, faults.writes() + 1, -1, false});
  PlayerPrefs::SetInt("CoinInGame", 146);
  bool told = true;
  PlayerPrefs::WhenSaved([&](bool saved) { told = saved; });
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 146);  // until the disk says otherwise
  EXPECT_FALSE(PlayerPrefs::Flush());
  EXPECT_FALSE(told);
  EXPECT_EQ(rolledBack, 1);
  EXPECT_FALSE(PlayerPrefs::IsSaving());
  ASSERT_FALSE(logs_.empty());
  EXPECT_EQ(logs_.back().first, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 104);  // what the disk holds, no pretending
  faults.Set({});
  PlayerPrefs::RemoveRollbackListener(listener);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 104);
  EXPECT_TRUE(Aside().empty());
  PlayerPrefs::Close();  // before the file layer under it goes
}

// Writes made after a failed commit but before the game heard of it were computed from values
// the disk never got (gems granted on top of a lost win): they are dropped with it, even when
// the disk would have taken them. Once the game has heard, the store takes writes again.
TEST_F(PrefsTest, WritesMadeOnTopOfAFailedCommitAreDroppedWithIt) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  PlayerPrefs::SetInt("CoinInGame", 100);
  PlayerPrefs::Close();
  FaultVfs faults;
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  int rolledBack = 0;
  const int listener = PlayerPrefs::AddRollbackListener([&] {
    ++rolledBack;
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 100);  // listeners read the disk's values
  });
  // Only the first write to the file fails: the disk is fine again at once.
  faults.Set({FaultVfs::Action::Fail, faults.writes() + 1, 1, false});
  std::vector<std::string> told;
  PlayerPrefs::Transaction([] { PlayerPrefs::SetInt("CoinInGame", 142); PlayerPrefs::SetString("won", "L1"); },
                           [&](bool saved) { told.push_back(saved ? "win saved" : "win lost"); });
  PlayerPrefs::SetInt("CoinInGame", PlayerPrefs::GetInt("CoinInGame") + 10);
  PlayerPrefs::WhenSaved([&](bool saved) { told.push_back(saved ? "ad saved" : "ad lost"); });
  EXPECT_FALSE(PlayerPrefs::Flush());
  EXPECT_EQ(told, (std::vector<std::string>{"win lost", "ad lost"}));
  EXPECT_GE(rolledBack, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 100);
  EXPECT_FALSE(PlayerPrefs::HasKey("won"));
  // Heard of: the next write lands.
  PlayerPrefs::SetInt("CoinInGame", 110);
  EXPECT_TRUE(PlayerPrefs::Flush());
  PlayerPrefs::RemoveRollbackListener(listener);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 110);
  EXPECT_FALSE(PlayerPrefs::HasKey("won"));
  PlayerPrefs::Close();
}

TEST_F(PrefsTest, ATransactionThatCannotReachTheDiskLeavesItAsItWas) {
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  PlayerPrefs::SetInt("CoinInGame", 100);
  {
    FaultVfs faults;
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(path_));
    faults.Set({FaultVfs::Action::Full, faults.writes() + 1, -1, false});
    std::optional<bool> told;
    PlayerPrefs::Transaction(
        [] {
          PlayerPrefs::SetInt("CoinInGame", 142);
          PlayerPrefs::SetString("DATA", "won");
        },
        [&](bool saved) { told = saved; });
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_EQ(told, std::optional<bool>(false));
    EXPECT_FALSE(PlayerPrefs::IsSaving());
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("DATA"));
    PlayerPrefs::Close();
  }
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 100);
  EXPECT_FALSE(PlayerPrefs::HasKey("DATA"));
  EXPECT_TRUE(PlayerPrefs::IsSaving());
}

TEST_F(PrefsTest, AStoredIntegerBeyond32BitsSaturatesInsteadOfWrapping) {
  {
    gf::SettingsStore s;
    ASSERT_TRUE(s.Open(path_, nullptr));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('big', 0, 5000000000), ('small', 0, -5000000000)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(PlayerPrefs::Open(path_));
  EXPECT_EQ(PlayerPrefs::GetInt("big"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("small"), INT_MIN);
}

}  // namespace
