/*
 * Thin front to the engine log: each level has its own forwarding call, and the coloured variants
 * go through Wrap first.
 */
#include "util/debug_log.hpp"

#include "engine/log.hpp"

void DebugLog::Log(std::string_view text) { gf::Log::Info(text); }
void DebugLog::LogWarning(std::string_view text) { gf::Log::Warning(text); }
void DebugLog::LogError(std::string_view text) { gf::Log::Error(text); }

std::string DebugLog::Wrap(std::string_view colour, std::string_view text) {
  std::string s;
  // The 16 spare bytes are the markup: 7 for "<color=", 1 for ">", 8 for "</color>".
  s.reserve(colour.size() + text.size() + 16);
  s.append("<color=").append(colour).append(">").append(text).append(End);
  return s;
}

void DebugLog::Colored(std::string_view colour, std::string_view text) { gf::Log::Info(Wrap(colour, text)); }

std::string DebugLog::Cut(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "... [" + std::to_string(text.size()) + " bytes in all]";
}
