#include "platform/settings/player_prefs.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/settings/settings_store.hpp"

namespace fs = std::filesystem;

namespace gf {
namespace {

struct PrefsState {
  std::recursive_mutex mu;
  SettingsStore store;
  std::string defaultDir;
  PlayerPrefs::LogSink sink;
  bool onDisk = false;       // the store is the file, not the in-memory fallback
  bool writeFailed = false;  // a write since opening did not reach the disk
  std::vector<std::pair<int, std::function<void()>>> rollbackListeners;
  int nextListener = 1;
  int transactionDepth = 0;
  bool transactionFailed = false;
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

// Opens the default store the first time anything touches the settings.
SettingsStore& Store() {
  auto& s = S();
  if (!s.store.isOpen()) PlayerPrefs::Open(PlayerPrefs::DefaultPath());
  return s.store;
}

void Failed(const char* what, const std::string& key) {
  S().writeFailed = true;
  if (S().transactionDepth > 0) S().transactionFailed = true;
  Write(2, std::string("settings: ") + what + " '" + key + "' failed: " + S().store.lastError());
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
  s.writeFailed = false;
  s.onDisk = s.store.Open(path, Write);
  if (s.onDisk) return true;
  std::error_code ec;
  if (fs::exists(path, ec) && s.store.OpenReadOnlyCopy(path)) {
    Write(2, "settings: playing from a copy of '" + path + "' kept in memory; nothing will be remembered");
    return false;
  }
  Write(2, "settings: keeping this run's settings in memory only; nothing will be remembered");
  s.store.OpenInMemory();
  return false;
}

bool PlayerPrefs::IsSaving() {
  std::lock_guard lock(S().mu);
  Store();
  return S().onDisk && !S().writeFailed;
}

void PlayerPrefs::Close() {
  std::lock_guard lock(S().mu);
  S().store.Close();
  S().onDisk = false;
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
  return Store().GetInt(key).value_or(def);
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
  std::lock_guard lock(S().mu);
  return Store().GetFloat(key).value_or(def);
}

std::string PlayerPrefs::GetString(const std::string& key, std::string def) {
  std::lock_guard lock(S().mu);
  auto v = Store().GetString(key);
  return v ? std::move(*v) : std::move(def);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  std::lock_guard lock(S().mu);
  return Store().Has(key);
}

int PlayerPrefs::KindOf(const std::string& key) {
  std::lock_guard lock(S().mu);
  auto k = Store().KindOf(key);
  return k ? int(*k) : -1;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  std::lock_guard lock(S().mu);
  if (!Store().SetInt(key, value)) Failed("writing", key);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(S().mu);
  if (!Store().SetFloat(key, value)) Failed("writing", key);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(S().mu);
  if (!Store().SetString(key, value)) Failed("writing", key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(S().mu);
  if (!Store().Delete(key)) Failed("deleting", key);
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(S().mu);
  if (!Store().DeleteAll()) Failed("erasing", "all");
}

void PlayerPrefs::Save() {
  std::lock_guard lock(S().mu);
  if (!Store().Checkpoint()) Failed("saving", Store().path());
}

namespace {
void TellRolledBack() {
  auto listeners = S().rollbackListeners;  // a listener may add or remove listeners
  for (auto& [id, fn] : listeners) fn();
}
}  // namespace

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

bool PlayerPrefs::Transaction(const std::function<void()>& body) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  if (s.transactionDepth > 0) {
    ++s.transactionDepth;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{s.transactionDepth};
    body();
    return !s.transactionFailed;
  }
  SettingsStore& store = Store();
  if (!store.Begin()) {
    Write(2, "settings: starting a transaction failed: " + store.lastError());
    return false;
  }
  s.transactionDepth = 1;
  s.transactionFailed = false;
  try {
    body();
  } catch (...) {
    s.transactionDepth = 0;
    store.Rollback();
    TellRolledBack();
    throw;
  }
  s.transactionDepth = 0;
  if (s.transactionFailed || !store.Commit()) {
    if (!s.transactionFailed) Write(2, "settings: committing a transaction failed: " + store.lastError());
    s.writeFailed = true;
    store.Rollback();
    s.transactionFailed = false;
    TellRolledBack();
    return false;
  }
  return true;
}

}  // namespace gf
