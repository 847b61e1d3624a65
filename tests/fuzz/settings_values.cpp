// Stored settings values: keys and values of any bytes through the SQLite store, and the
// wallet's reading of a count stored as text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "platform/settings/settings_store.hpp"
#include "progress/data_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto n = DataManager::ParseCount(text)) FUZZ_CHECK(DataManager::ParseCount(std::to_string(*n)) == *n);

  static gf::SettingsStore store;
  if (!store.isOpen()) FUZZ_CHECK(store.OpenInMemory());
  const size_t cut = size ? data[0] % (size + 1) : 0;
  const std::string key = text.substr(0, cut), value = text.substr(cut);
  FUZZ_CHECK(store.SetString(key, value));
  FUZZ_CHECK(store.GetString(key) == value);
  FUZZ_CHECK(!store.GetInt(key));
  FUZZ_CHECK(store.KindOf(key) == gf::SettingsStore::Kind::String);
  if (auto n = DataManager::ParseCount(value)) {
    FUZZ_CHECK(store.SetInt(key, *n));
    FUZZ_CHECK(store.GetInt(key) == *n);
  }
  FUZZ_CHECK(store.Delete(key));
  FUZZ_CHECK(!store.Has(key));
  return 0;
}
