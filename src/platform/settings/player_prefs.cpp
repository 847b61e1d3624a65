#include "platform/settings/player_prefs.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/settings/settings_store.hpp"

namespace fs = std::filesystem;

namespace gf {
namespace {

using Kind = SettingsStore::Kind;

// A string value made once, by the first thread that needs it.
class Made {
 public:
  explicit Made(std::function<std::string()> make) : make_(std::move(make)) {}
  const std::string& Text() {
    std::call_once(once_, [&] {
      text_ = make_();
      make_ = nullptr;  // what it captured is not needed any more
    });
    return text_;
  }

 private:
  std::function<std::string()> make_;
  std::once_flag once_;
  std::string text_;
};

// A value as the game reads it: as stored, or a string still to be made.
struct Entry : SettingsStore::Entry {
  std::shared_ptr<Made> made;
  const std::string& Text() const { return made ? made->Text() : s; }
};
using Values = std::unordered_map<std::string, Entry>;

struct Op {
  enum Type { Put, Erase, EraseAll, Checkpoint } type;
  std::string key;
  Entry value;
};

// The writes of one call or one transaction: committed whole or not at all.
struct Batch {
  uint64_t seq;
  uint64_t epoch;  // failed commits the frame side had heard of when it made the batch
  std::vector<Op> ops;
};

// What became of the batches up to lastSeq.
struct Outcome {
  uint64_t lastSeq = 0;
  bool ok = true;
  uint64_t epoch = 0;          // after a failed commit: the writer's new epoch
  std::optional<Values> disk;  // after a failed commit: every value as the disk holds it
  std::vector<std::string> errors;
  bool saveFailed = false;  // the commit landed but the asked-for save (checkpoint) did not
};

// How to put a value back when a transaction body throws.
struct Undo {
  std::string key;
  std::optional<Entry> before;
  std::optional<Values> all;  // before an erase-all
};

struct PrefsState {
  // The frame side. Recursive: completions and listeners run under it and may use the store.
  std::recursive_mutex mu;
  SettingsStore store;  // the writer's alone while it runs; the frame side opens and closes it
  Values values;        // what the game reads: the disk plus every write handed on
  std::string defaultDir;
  PlayerPrefs::LogSink sink;
  bool onDisk = false;       // the store is the file, not the in-memory fallback
  bool writeFailed = false;  // a commit since opening did not reach the disk
  std::vector<std::pair<int, std::function<void()>>> rollbackListeners;
  int nextListener = 1;
  int transactionDepth = 0;
  std::vector<Op> staged;
  std::vector<Undo> undo;
  std::vector<std::function<void(bool)>> stagedDone;
  uint64_t submitted = 0;  // the last batch handed on
  uint64_t finished = 0;   // the last batch whose outcome was taken in
  bool lastOk = true;      // that outcome
  uint64_t epoch = 0;
  std::deque<std::pair<uint64_t, std::function<void(bool)>>> waiting;  // by batch, in order
  std::vector<std::function<void(bool)>> nextRound;  // asked for with nothing under way
  bool running = false;                              // inside RunCompletions

  // Shared with the writer thread, under qmu only. The writer never takes mu and never calls
  // the game, so the frame side waits for it only in Flush and Close.
  std::mutex qmu;
  std::condition_variable work, idle;
  std::vector<Batch> queue;
  std::vector<Outcome> outcomes;
  uint64_t writerDone = 0;
  uint64_t writerEpoch = 0;
  bool stop = false;
  std::atomic<bool> ready{false};  // outcomes wait: lets a frame with nothing to do skip the lock
  std::thread writer;

  ~PrefsState() { StopWriter(); }
  void StopWriter() {
    if (!writer.joinable()) return;
    {
      std::lock_guard lk(qmu);
      stop = true;
    }
    work.notify_all();
    writer.join();  // the writer leaves only once the queue is empty
  }
};

PrefsState& S() {
  static PrefsState s;
  return s;
}

void Write(int level, std::string_view text) {
  auto& s = S();
  if (s.sink) {
    s.sink(level, text);
    return;
  }
  static const char* names[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", names[level < 0 ? 0 : level > 2 ? 2 : level], int(text.size()), text.data());
}

// ------------------------------------------------------------------ the writer thread

bool Apply(SettingsStore& store, const Op& op, std::string& error, bool& checkpoint) {
  bool ok = true;
  const char* what = "writing";
  switch (op.type) {
    case Op::Put:
      if (op.value.kind == int(Kind::Int)) ok = store.SetInt(op.key, int(op.value.i));
      else if (op.value.kind == int(Kind::Float)) ok = store.SetFloat(op.key, float(op.value.f));
      else ok = store.SetString(op.key, op.value.Text());
      break;
    case Op::Erase:
      what = "deleting";
      ok = store.Delete(op.key);
      break;
    case Op::EraseAll:
      what = "erasing";
      ok = store.DeleteAll();
      break;
    case Op::Checkpoint:
      checkpoint = true;
      break;
  }
  if (!ok) error = std::string("settings: ") + what + " '" + (op.type == Op::EraseAll ? "all" : op.key) + "' failed: " +
                   store.lastError();
  return ok;
}

// Commits what was taken from the queue as one transaction: fewer syncs when writes pile up,
// and each batch still lands whole, in order. Batches made before the frame side heard of a
// failed commit are dropped: they were computed from values that never reached the disk.
void Commit(SettingsStore& store, std::vector<Batch>& taken, uint64_t& epoch, std::vector<Outcome>& out) {
  size_t first = 0;
  while (first < taken.size() && taken[first].epoch < epoch) ++first;
  if (first > 0) {
    Outcome dropped;
    dropped.lastSeq = taken[first - 1].seq;
    dropped.ok = false;
    out.push_back(std::move(dropped));
  }
  if (first == taken.size()) return;

  Outcome o;
  o.lastSeq = taken.back().seq;
  std::string error;
  bool checkpoint = false;
  bool ok = store.Begin();
  if (!ok) error = "settings: starting a transaction failed: " + store.lastError();
  for (size_t b = first; ok && b < taken.size(); ++b)
    for (const Op& op : taken[b].ops)
      if (!(ok = Apply(store, op, error, checkpoint))) break;
  if (ok && !store.Commit()) {
    ok = false;
    error = "settings: committing a transaction failed: " + store.lastError();
  }
  if (!ok) {
    store.Rollback();
    o.ok = false;
    o.errors.push_back(error);
    Values disk;
    if (store.ReadAll(
            [&](std::string key, SettingsStore::Entry e) { disk.emplace(std::move(key), Entry{std::move(e), {}}); })) {
      o.epoch = ++epoch;
      o.disk = std::move(disk);
    } else {
      // Half a table would make the game forget what the disk still holds: it goes on from
      // memory instead, and later writes may still land.
      o.errors.push_back("settings: reading the store back after a failed commit failed: " + store.lastError());
    }
  } else if (checkpoint && !store.Checkpoint()) {
    o.saveFailed = true;
    o.errors.push_back("settings: saving '" + store.path() + "' failed: " + store.lastError());
  }
  out.push_back(std::move(o));
}

void WriterLoop(PrefsState& s) {
  std::unique_lock lk(s.qmu);
  for (;;) {
    s.work.wait(lk, [&] { return s.stop || !s.queue.empty(); });
    if (s.queue.empty()) return;
    std::vector<Batch> taken;
    taken.swap(s.queue);
    uint64_t epoch = s.writerEpoch;
    lk.unlock();
    std::vector<Outcome> out;
    Commit(s.store, taken, epoch, out);
    lk.lock();
    s.writerEpoch = epoch;
    for (auto& o : out) s.outcomes.push_back(std::move(o));
    s.writerDone = taken.back().seq;
    s.ready.store(true, std::memory_order_release);
    s.idle.notify_all();
  }
}

// ------------------------------------------------------------------ the frame side (under mu)

void StartWriter() {
  auto& s = S();
  s.stop = false;
  s.writerDone = s.finished = s.submitted;
  s.writerEpoch = s.epoch;
  s.writer = std::thread(WriterLoop, std::ref(s));
}

bool LoadValues() {
  auto& s = S();
  s.values.clear();
  return s.store.ReadAll(
      [&](std::string key, SettingsStore::Entry e) { s.values.emplace(std::move(key), Entry{std::move(e), {}}); });
}

// Opens the default store the first time anything touches the settings.
void Store() {
  if (!S().store.isOpen()) PlayerPrefs::Open(PlayerPrefs::DefaultPath());
}

void Submit(std::vector<Op> ops, std::vector<std::function<void(bool)>> done) {
  auto& s = S();
  if (ops.empty()) {
    for (auto& d : done) PlayerPrefs::WhenSaved(std::move(d));
    return;
  }
  const uint64_t seq = ++s.submitted;
  {
    std::lock_guard lk(s.qmu);
    s.queue.push_back(Batch{seq, s.epoch, std::move(ops)});
  }
  s.work.notify_one();
  for (auto& d : done)
    if (d) s.waiting.emplace_back(seq, std::move(d));
}

// Applies a write to the values the game reads and hands it on (or keeps it for the
// transaction under way).
void Stage(Op op) {
  auto& s = S();
  Store();
  if (s.transactionDepth > 0 && op.type != Op::Checkpoint) {
    Undo u{op.key, std::nullopt, std::nullopt};
    if (op.type == Op::EraseAll) {
      u.all = s.values;
    } else if (auto it = s.values.find(op.key); it != s.values.end()) {
      u.before = it->second;
    }
    s.undo.push_back(std::move(u));
  }
  switch (op.type) {
    case Op::Put: s.values[op.key] = op.value; break;
    case Op::Erase: s.values.erase(op.key); break;
    case Op::EraseAll: s.values.clear(); break;
    case Op::Checkpoint: break;
  }
  if (s.transactionDepth > 0) {
    s.staged.push_back(std::move(op));
    return;
  }
  std::vector<Op> one;
  one.push_back(std::move(op));
  Submit(std::move(one), {});
}

void TellRolledBack() {
  auto listeners = S().rollbackListeners;  // a listener may add or remove listeners
  for (auto& [id, fn] : listeners) fn();
}

const Entry* Find(const std::string& key, int kind) {
  auto& s = S();
  Store();
  auto it = s.values.find(key);
  if (it == s.values.end() || (kind >= 0 && it->second.kind != kind)) return nullptr;
  return &it->second;
}

// Waits for the writer to finish every batch handed on so far.
void WaitForWriter() {
  auto& s = S();
  if (!s.writer.joinable()) return;
  const uint64_t target = s.submitted;
  std::unique_lock lk(s.qmu);
  s.idle.wait(lk, [&] { return s.writerDone >= target; });
}

Entry Value(int kind, int64_t i, double f, std::string str) {
  Entry e;
  e.kind = kind;
  e.i = i;
  e.f = f;
  e.s = std::move(str);
  return e;
}

}  // namespace

std::string PlayerPrefs::DefaultPath() {
  std::lock_guard lock(S().mu);
  std::string dir = S().defaultDir;
  if (dir.empty()) {
    // The same data folder the rest of the game uses.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) dir = (fs::path(xdg) / "gemfall").string();
    else if (home && *home) dir = (fs::path(home) / ".local/share/gemfall").string();
    else dir = (fs::temp_directory_path() / "gemfall").string();
  }
  return (fs::path(dir) / "settings.db").string();
}

void PlayerPrefs::SetDefaultDirectory(std::string dir) {
  std::lock_guard lock(S().mu);
  S().defaultDir = std::move(dir);
}

void PlayerPrefs::SetLogSink(LogSink sink) {
  std::lock_guard lock(S().mu);
  S().sink = std::move(sink);
}

bool PlayerPrefs::Open(const std::string& path) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  Close();
  s.writeFailed = false;
  s.lastOk = true;
  s.onDisk = s.store.Open(path, Write);
  bool ok = s.onDisk;
  if (!ok) {
    std::error_code ec;
    if (fs::exists(path, ec) && s.store.OpenReadOnlyCopy(path)) {
      Write(2, "settings: playing from a copy of '" + path + "' kept in memory; nothing will be remembered");
    } else {
      Write(2, "settings: keeping this run's settings in memory only; nothing will be remembered");
      s.store.OpenInMemory();
    }
  }
  if (s.store.isOpen()) {
    LoadValues();
    StartWriter();
  }
  return ok;
}

bool PlayerPrefs::IsSaving() {
  std::lock_guard lock(S().mu);
  Store();
  return S().onDisk && !S().writeFailed;
}

void PlayerPrefs::Close() {
  auto& s = S();
  std::lock_guard lock(s.mu);
  if (s.store.isOpen()) Flush();
  s.StopWriter();
  {
    std::lock_guard lk(s.qmu);
    s.outcomes.clear();
    s.ready = false;
  }
  s.waiting.clear();
  s.nextRound.clear();
  s.staged.clear();
  s.undo.clear();
  s.stagedDone.clear();
  s.transactionDepth = 0;
  s.values.clear();
  s.store.Close();
  s.onDisk = false;
}

bool PlayerPrefs::IsOpen() {
  std::lock_guard lock(S().mu);
  return S().store.isOpen();
}

std::string PlayerPrefs::Path() {
  std::lock_guard lock(S().mu);
  return S().store.path();
}

int PlayerPrefs::GetInt(const std::string& key, int def) {
  std::lock_guard lock(S().mu);
  const Entry* e = Find(key, int(Kind::Int));
  if (!e) return def;
  return int(std::clamp<int64_t>(e->i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
  std::lock_guard lock(S().mu);
  const Entry* e = Find(key, int(Kind::Float));
  return e ? float(e->f) : def;
}

std::string PlayerPrefs::GetString(const std::string& key, std::string def) {
  std::lock_guard lock(S().mu);
  const Entry* e = Find(key, int(Kind::String));
  return e ? e->Text() : std::move(def);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  std::lock_guard lock(S().mu);
  return Find(key, -1) != nullptr;
}

int PlayerPrefs::KindOf(const std::string& key) {
  std::lock_guard lock(S().mu);
  const Entry* e = Find(key, -1);
  return e && e->kind >= 0 && e->kind <= 2 ? e->kind : -1;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  std::lock_guard lock(S().mu);
  Stage(Op{Op::Put, key, Value(int(Kind::Int), value, 0, {})});
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(S().mu);
  // Kept as the float it will read back as from the disk.
  Stage(Op{Op::Put, key, Value(int(Kind::Float), 0, double(value), {})});
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(S().mu);
  Stage(Op{Op::Put, key, Value(int(Kind::String), 0, 0, value)});
}

void PlayerPrefs::SetMadeString(const std::string& key, std::function<std::string()> make) {
  std::lock_guard lock(S().mu);
  Entry e = Value(int(Kind::String), 0, 0, {});
  e.made = std::make_shared<Made>(std::move(make));
  Stage(Op{Op::Put, key, std::move(e)});
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(S().mu);
  Stage(Op{Op::Erase, key, {}});
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(S().mu);
  Stage(Op{Op::EraseAll, {}, {}});
}

void PlayerPrefs::Save() {
  std::lock_guard lock(S().mu);
  Stage(Op{Op::Checkpoint, {}, {}});
}

int PlayerPrefs::AddRollbackListener(std::function<void()> fn) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  s.rollbackListeners.emplace_back(s.nextListener, std::move(fn));
  return s.nextListener++;
}

void PlayerPrefs::RemoveRollbackListener(int id) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  std::erase_if(s.rollbackListeners, [id](const auto& l) { return l.first == id; });
}

void PlayerPrefs::Transaction(const std::function<void()>& body, std::function<void(bool saved)> done) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  Store();
  if (s.transactionDepth > 0) {
    ++s.transactionDepth;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{s.transactionDepth};
    body();
    if (done) s.stagedDone.push_back(std::move(done));
    return;
  }
  s.transactionDepth = 1;
  s.staged.clear();
  s.undo.clear();
  s.stagedDone.clear();
  try {
    body();
  } catch (...) {
    s.transactionDepth = 0;
    for (auto it = s.undo.rbegin(); it != s.undo.rend(); ++it) {
      if (it->all) s.values = std::move(*it->all);
      else if (it->before) s.values[it->key] = std::move(*it->before);
      else s.values.erase(it->key);
    }
    s.staged.clear();
    s.undo.clear();
    s.stagedDone.clear();
    TellRolledBack();
    throw;
  }
  s.transactionDepth = 0;
  s.undo.clear();
  auto dones = std::move(s.stagedDone);
  s.stagedDone.clear();
  if (done) dones.push_back(std::move(done));
  auto ops = std::move(s.staged);
  s.staged.clear();
  Submit(std::move(ops), std::move(dones));
}

void PlayerPrefs::WhenSaved(std::function<void(bool saved)> done) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  if (!done) return;
  if (s.transactionDepth > 0) s.stagedDone.push_back(std::move(done));
  else if (s.submitted > s.finished) s.waiting.emplace_back(s.submitted, std::move(done));
  else {
    s.nextRound.push_back(std::move(done));
    std::lock_guard lk(s.qmu);
    s.ready.store(true, std::memory_order_release);
  }
}

void PlayerPrefs::RunCompletions() {
  auto& s = S();
  // Nothing finished and nothing asked for: the usual frame, without a lock.
  if (!s.ready.load(std::memory_order_acquire)) return;
  std::lock_guard lock(s.mu);
  // Not inside a transaction body or another round: values would change under the caller.
  if (s.running || s.transactionDepth > 0) return;
  s.running = true;
  struct Leave {
    bool& running;
    ~Leave() { running = false; }
  } leave{s.running};

  std::vector<Outcome> outcomes;
  {
    std::lock_guard lk(s.qmu);
    outcomes.swap(s.outcomes);
    s.ready.store(false, std::memory_order_relaxed);
  }
  auto now = std::move(s.nextRound);
  s.nextRound.clear();
  for (auto& fn : now) fn(s.lastOk);
  for (Outcome& o : outcomes) {
    for (const auto& e : o.errors) Write(2, e);
    if (!o.ok || o.saveFailed) s.writeFailed = true;
    const bool rolledBack = o.disk.has_value();
    if (rolledBack) {
      // Every write made since the failed one was dropped with it: the game goes on from the disk.
      s.values = std::move(*o.disk);
      s.epoch = o.epoch;
    }
    s.finished = o.lastSeq;
    s.lastOk = o.ok;
    if (rolledBack) TellRolledBack();
    while (!s.waiting.empty() && s.waiting.front().first <= o.lastSeq) {
      auto fn = std::move(s.waiting.front().second);
      s.waiting.pop_front();
      fn(o.ok);
    }
  }
}

bool PlayerPrefs::CompletionsPending() {
  auto& s = S();
  std::lock_guard lock(s.mu);
  return !s.waiting.empty() || !s.nextRound.empty();
}

bool PlayerPrefs::Flush() {
  auto& s = S();
  std::lock_guard lock(s.mu);
  Store();
  WaitForWriter();
  RunCompletions();
  return s.lastOk;
}

}  // namespace gf
