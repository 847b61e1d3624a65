// The engine log: levels, colour markup kept in the text, stderr and a log file.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace gf {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static void SetLevel(LogLevel level);
  static LogLevel Level();
  // Opens (appends to) a log file; an empty path closes it.
  static void SetFile(const std::string& path);
  static void SetStderr(bool on);
  // Tests listen to the log; returns an id for RemoveListener.
  static int AddListener(std::function<void(LogLevel, std::string_view)> fn);
  static void RemoveListener(int id);
  static bool ParseLevel(std::string_view name, LogLevel& out);
};

}  // namespace gf
