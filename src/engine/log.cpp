/*
 * Writes log messages to stderr and an optional file, and passes them to registered listeners. One
 * process-wide state, made on first use, holds the settings, the open file and the listeners, and
 * its mutex guards them. The level filters what is written, not what listeners hear.
 */
#include "engine/log.hpp"

#include <cstdio>
#include <map>
#include <mutex>

namespace gf {
namespace {
struct LogState {
  std::mutex mu;
  LogLevel level = LogLevel::Info;
  bool toStderr = true;
  FILE* file = nullptr;
  int nextId = 1;
  std::map<int, std::function<void(LogLevel, std::string_view)>> listeners;
};
LogState& S() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = S();
  std::map<int, std::function<void(LogLevel, std::string_view)>> listeners;
  {
    std::lock_guard lock(s.mu);
    // Copied under the lock but called after its release: the mutex is not recursive, so a
    // listener that logs or removes itself would otherwise deadlock. A listener removed meanwhile
    // may still get this message.
    listeners = s.listeners;
    // With the level at Warning (2), Info (1) is dropped and Error (3) is written.
    if (level >= s.level && level != LogLevel::Off) {
      if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
      if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
        std::fflush(s.file);
      }
    }
  }
  for (auto& [id, fn] : listeners) fn(level, text);
}

void Log::SetLevel(LogLevel level) { std::lock_guard l(S().mu); S().level = level; }
LogLevel Log::Level() { std::lock_guard l(S().mu); return S().level; }
void Log::SetStderr(bool on) { std::lock_guard l(S().mu); S().toStderr = on; }

void Log::SetFile(const std::string& path) {
  std::lock_guard l(S().mu);
  if (S().file) std::fclose(S().file);
  // If the open fails, file stays null and messages skip the file.
  S().file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

int Log::AddListener(std::function<void(LogLevel, std::string_view)> fn) {
  std::lock_guard l(S().mu);
  int id = S().nextId++;
  S().listeners[id] = std::move(fn);
  return id;
}
void Log::RemoveListener(int id) { std::lock_guard l(S().mu); S().listeners.erase(id); }

bool Log::ParseLevel(std::string_view name, LogLevel& out) {
  static const std::pair<const char*, LogLevel> names[] = {
      {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning},
      {"error", LogLevel::Error}, {"off", LogLevel::Off}};
  for (auto& [n, l] : names)
    if (name == n) { out = l; return true; }
  // An unknown name leaves out untouched; matching is case-sensitive.
  return false;
}

}  // namespace gf
