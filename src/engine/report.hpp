// Report: the one-line outcome a run prints on exit, assembled from fields subsystems provide.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace gf {

// Fields appear in the order they were first set. The engine sets "scene" and "frames"; the game
// adds its own, by these names: "mode", "level", "score", "won", "lost", "timeLeft", "gems",
// "stars", "classicHighScore".
class Report {
 public:
  using Provider = std::function<nlohmann::ordered_json()>;

  // Sets (or replaces, keeping its place) the provider of a field.
  static void Set(const std::string& field, Provider provider);
  static void Remove(const std::string& field);
  static bool Has(const std::string& field);
  // Asks every provider now. A provider that throws gives null and a log line, not a crash.
  static nlohmann::ordered_json Build();
  // Build() as one line of JSON text.
  static std::string Line();
  // Forgets every field except the engine's own.
  static void Clear();

 private:
  static std::vector<std::pair<std::string, Provider>>& Fields();
};

}  // namespace gf
