// A fresh game state, a fresh settings store in a temp folder and a shipped record of 297 levels
// beside it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/player_data_serializer.hpp"
#include "support/game_state.hpp"
#include "support/printers.hpp"
#include "support/test_dir.hpp"

class StoreFixture : public ::testing::Test {
 protected:
  std::filesystem::path dir;

  // Seed: every level named after its map, only level 1 open.
  static std::vector<Player> SeedMaps() {
    std::vector<Player> v;
    for (int l = 1; l <= 297; ++l) {
      char name[32];
      std::snprintf(name, sizeof name, "%d-%02d", WorldOfLevel(l) + 1, NumberInWorld(l));
      v.push_back(Player{l, name, l == 1, 0, 0});
    }
    return v;
  }

  void SetUp() override {
    gf::test::ResetGameState();
    dir = gf::test::OwnTestDir("gemfall_level_", false);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets/Maps/Android");
    std::ofstream(dir / "assets/Maps/Android/WorldData.txt") << PlayerDataSerializer::ToXml(SeedMaps());
    gf::Resources::SetAssetsRoot((dir / "assets").string());
    ASSERT_TRUE(gf::PlayerPrefs::Open((dir / "settings.db").string()));
  }
  void TearDown() override {
    gf::test::ResetGameState();
    std::filesystem::remove_all(dir);
  }
};
