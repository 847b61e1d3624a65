// The table of stored keys against the real store: every key keeps its own value and type in
// the settings file, and the game's writers store each key with the type its readers expect.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "level/how_to_play.hpp"
#include "progress/data_manager.hpp"
#include "support/store_fixture.hpp"
#include "util/stored_keys.hpp"

using gf::PlayerPrefs;
using StoredKeys::Type;

namespace {
// A value no other key of the table gets, so two keys sharing a place in the file show up.
int IntFor(size_t i) { return 1000 + 37 * static_cast<int>(i); }
std::string TextFor(size_t i) { return "value " + std::to_string(i) + " \xC3\xBC<&>"; }
}  // namespace

using StoredKeysStore = StoreFixture;

TEST_F(StoredKeysStore, EveryKeyKeepsItsOwnValueAndTypeAcrossARestart) {
  const auto& keys = StoredKeys::kAll;
  // Absent, every key reads as its default with the reader of its type.
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    EXPECT_FALSE(PlayerPrefs::HasKey(k.name));
    if (k.type == Type::Int) EXPECT_EQ(PlayerPrefs::GetInt(k.name, k.intDefault), k.intDefault);
    else EXPECT_EQ(PlayerPrefs::GetString(k.name, k.textDefault), k.textDefault);
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].type == Type::Int) PlayerPrefs::SetInt(keys[i].name, IntFor(i));
    else PlayerPrefs::SetString(keys[i].name, TextFor(i));
  }
  // The next run reads them back from the file.
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open((dir / "settings.db").string()));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i].name);
    if (keys[i].type == Type::Int) {
      EXPECT_EQ(PlayerPrefs::KindOf(keys[i].name), 0);
      EXPECT_EQ(PlayerPrefs::GetInt(keys[i].name, -1), IntFor(i));
    } else {
      EXPECT_EQ(PlayerPrefs::KindOf(keys[i].name), 2);
      EXPECT_EQ(PlayerPrefs::GetString(keys[i].name), TextFor(i));
    }
  }
  // Reading a key with the other type's reader finds nothing (so a mistyped key reads as
  // absent): the check above is about the type, not only the text.
  const auto& music = StoredKeys::Music;
  EXPECT_EQ(PlayerPrefs::GetString(music.name, "none"), "none");
}

TEST_F(StoredKeysStore, TheGamesWritersStoreEachKeyWithTheTypeItIsReadWith) {
  // Wallet counts left as text by an older build are repaired, keeping the text aside.
  PlayerPrefs::SetString(StoredKeys::Coins.name, "104");
  PlayerPrefs::SetString(StoredKeys::PlayTimes.name, "7");
  PlayerPrefs::SetString(StoredKeys::SpinTicket.name, "2.5");
  auto* obj = gf::GameObject::Create("DataManager");
  auto* wallet = obj->AddComponent<DataManager>();  // the first launch's defaults too
  // A damaged level record, already seeded once, is rebuilt, keeping the damaged text aside.
  StoredKeys::SeedPending.Set("False");
  StoredKeys::Progress.Set("<WorldMap><Maps><Map Level=\"9\" /></Maps></WorldMap>");
  wallet->AddCoins(1);
  wallet->AddPlayTimes(1);
  wallet->AddSpinTicket(1);
  ASSERT_EQ(PlayerDataSerializer::EnsureRecord().size(), 297u);
  HowToPlay::Open()->Close();
  gf::World::Get().RunFrame(0);
  EXPECT_EQ(wallet->Coins(), 105);

  std::set<std::string> written;
  for (const auto& k : StoredKeys::kAll) {
    if (!PlayerPrefs::HasKey(k.name)) continue;
    written.insert(k.name);
    EXPECT_EQ(PlayerPrefs::KindOf(k.name), k.type == Type::Int ? 0 : 2) << k.name;
  }
  // The run above reached the wallet, its backups, the first launch, the record and the help.
  for (const char* k : {"CoinInGame", "timePlays", "spinticket", "CoinInGame_BACKUP", "timePlays_BACKUP",
                        "spinticket_BACKUP",
                        "EffectThisTime", "fecisrtimeeddfdfdlaudnch", "MUSIC", "WORLD", "DATA", "DATA_BACKUP",
                        "HowToPlaySeen"})
    EXPECT_TRUE(written.count(k)) << k;
  DataManager::Instance = nullptr;
}
