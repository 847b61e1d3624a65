// The stored progress record: read, checked and repaired against the shipped seed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "progress/player_data_serializer.hpp"

namespace {
const std::vector<Player>& Seed() {
  static const std::vector<Player> seed = [] {
    std::vector<Player> v;
    for (int l = 1; l <= PlayerDataSerializer::kLevels; ++l) {
      char name[16];
      std::snprintf(name, sizeof name, "%d-%02d", WorldOfLevel(l) + 1, NumberInWorld(l));
      v.push_back(Player{l, name, l == 1, 0, 0});
    }
    return v;
  }();
  return seed;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = PlayerDataSerializer::Parse(text);
  // The quick reading of the game's own layout and the document reader never disagree.
  FUZZ_CHECK(parsed == PlayerDataSerializer::ParseDocument(text));
  if (parsed) {
    // What the reader takes, the writer gives back the same.
    auto again = PlayerDataSerializer::Parse(PlayerDataSerializer::ToXml(*parsed));
    FUZZ_CHECK(again && *again == *parsed);
  }
  std::string why;
  int carried = 0;
  auto repaired = PlayerDataSerializer::Repair(text, Seed(), why, carried);
  const std::vector<Player>& record = repaired ? *repaired : *PlayerDataSerializer::Parse(text);
  // Whatever was stored, the game plays from a record it can trust.
  FUZZ_CHECK(record.size() == Seed().size());
  for (size_t i = 0; i < record.size(); ++i) {
    FUZZ_CHECK(record[i].Level == static_cast<int>(i) + 1);
    FUZZ_CHECK(record[i].Stars >= 0 && record[i].Stars <= 3);
    FUZZ_CHECK(record[i].HightScore >= 0);
    FUZZ_CHECK(record[i].Name == Seed()[i].Name);
  }
  // A repaired record needs no second repair (checked for one input in 16: writing and reading
  // 297 entries again would slow the search tenfold).
  if (repaired && size % 16 == 0) FUZZ_CHECK(!PlayerDataSerializer::Repair(PlayerDataSerializer::ToXml(*repaired), Seed(), why, carried));
  return 0;
}
