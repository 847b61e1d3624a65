// PlayerDataSerializer: the level progress record "DATA" (XML) read from and written to the store.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/player.hpp"
#include "util/stored_keys.hpp"

class PlayerDataSerializer {
 public:
  static constexpr int kLevels = 297;

  std::vector<Player> Maps;
  std::string key = StoredKeys::Progress.name;

  // The stored record's list; empty when absent or unreadable.
  std::vector<Player> LoadPref() const;
  void SavePref() const;
  // Maps[lv - 1] = map, then SavePref. Out-of-range levels are ignored with a log line.
  void Update(int lv, const Player& map);

  // Text form of a record and back. Parse returns nothing when the text is not a record.
  static std::string ToXml(const std::vector<Player>& maps, const std::string& key = StoredKeys::Progress.name);
  static std::optional<std::vector<Player>> Parse(const std::string& xml);
  // The same through the XML document reader alone, unremembered: what the quick reading of the
  // game's own layout must always agree with.
  static std::optional<std::vector<Player>> ParseDocument(const std::string& xml);

  // Makes sure "DATA" holds a full record: copies the shipped seed on the first launch, and
  // rebuilds a missing, unreadable or damaged record (entries out of order or beyond the last
  // level, grades outside 0-3, a map other than the shipped one) from the seed, keeping the
  // stored text under "DATA_BACKUP" and every entry that could be read. Returns the record.
  static std::vector<Player> EnsureRecord();
  // The record to keep for the stored text, given the shipped seed (kLevels entries): nothing
  // when the text is a usable record as it is; otherwise the seed with every believable entry
  // of the text carried over (carried counts them). why says what was wrong.
  static std::optional<std::vector<Player>> Repair(const std::string& stored, const std::vector<Player>& seed,
                                                   std::string& why, int& carried);
  // Reads ahead, a slice a call, what the next EnsureRecord will read (the shipped seed and the
  // stored record as they are now), so that it finds them read: for idle frames before the map.
  // Nothing is written. True once there is nothing more to read; a text the quick reader is not
  // sure of is left to EnsureRecord.
  static bool ReadAhead();
  // Starts reading ahead again from the beginning (tests).
  static void ForgetReadAhead();
  // A name that can only be a map of the game's own folder: letters, digits, '-' and '_'.
  static bool IsMapName(std::string_view name);
  static constexpr const char* kSeedResource = "Maps/Android/WorldData";

 private:
  static std::vector<Player> Rebuild(const std::string& stored, const std::optional<std::vector<Player>>& parsed,
                                     const std::vector<Player>& seed, int& carried);
};
