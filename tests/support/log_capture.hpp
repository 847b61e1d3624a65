// Collects engine log lines for the duration of a test.
#pragma once
#include <string>
#include <vector>

#include "engine/log.hpp"

struct LogCapture {
  std::vector<std::pair<gf::LogLevel, std::string>> lines;
  int id;
  LogCapture() {
    // Copies the text, since a string_view is valid only as long as the characters behind it. The
    // listener holds this, so the capture must stay where it was made.
    id = gf::Log::AddListener([this](gf::LogLevel l, std::string_view t) { lines.emplace_back(l, std::string(t)); });
  }
  ~LogCapture() { gf::Log::RemoveListener(id); }
  // An empty part matches any line of that level.
  bool Has(gf::LogLevel level, std::string_view part) const {
    for (auto& [l, t] : lines)
      if (l == level && t.find(part) != std::string::npos) return true;
    return false;
  }
  bool Contains(std::string_view part) const {
    for (auto& [l, t] : lines)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
};
