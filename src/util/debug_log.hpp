// Logging of the server clients and deposit screens, with colour markup for the log viewer.
#pragma once
#include <string>
#include <string_view>

class DebugLog {
 public:
  static constexpr const char* HttpRequest = "<color=#00C4FDFF>";
  static constexpr const char* HttpResponse = "<color=#8D6DFFFF>";
  static constexpr const char* HttpWarning = "<color=yellow>";
  static constexpr const char* HttpError = "<color=orange>";
  static constexpr const char* Deposit = "<color=purple>";
  static constexpr const char* DepositWarning = "<color=yellow>";
  static constexpr const char* DepositError = "<color=orange>";
  static constexpr const char* End = "</color>";

  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);

  // "<color=NAME>" + text + "</color>" at the info level.
  static void Red(std::string_view text) { Colored("red", text); }
  static void Yellow(std::string_view text) { Colored("yellow", text); }
  static void Green(std::string_view text) { Colored("green", text); }
  static void Blue(std::string_view text) { Colored("blue", text); }
  static void Orange(std::string_view text) { Colored("orange", text); }
  static void Purple(std::string_view text) { Colored("purple", text); }
  static void Black(std::string_view text) { Colored("black", text); }
  static void Grey(std::string_view text) { Colored("grey", text); }
  static std::string Wrap(std::string_view colour, std::string_view text);

  // A server's answer as it goes into the log: at most kLogCut bytes, with the full length
  // noted when cut, so a huge answer cannot flood the log.
  static constexpr size_t kLogCut = 4096;
  static std::string Cut(std::string_view text, size_t limit = kLogCut);

 private:
  static void Colored(std::string_view colour, std::string_view text);
};
