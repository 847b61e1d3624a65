// The process-wide objects a purchase or an advertisement touches, on a fresh settings store in
// the test's own folder, with the silent audio backend and a services layer of the test's choice.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "frontend/all_services_controls.hpp"
#include "frontend/home_popup.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "level/level_scenes.hpp"
#include "level/menu.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/function_define.hpp"
#include "platform/audio/null/null_audio.hpp"
#include "platform/services/mobile_services.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/data_manager.hpp"
#include "support/game_state.hpp"
#include "support/test_dir.hpp"

// Gives each test clean process-wide state, then builds the game on request. SetUp resets the
// game, installs the audio backend and opens the settings in an empty folder; MakeGame installs
// the services layer and only then creates the objects that use it. Time moves only when a test
// calls Frames or RunFor.
class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    auto null = std::make_unique<gf::audio::NullAudio>();
    // AudioSystem takes ownership in the next step; this pointer stays behind for reading the
    // recorded effects.
    audio = null.get();
    gf::audio::AudioSystem::Install(std::move(null));
    dir = gf::test::OwnTestDir("gemfall_services_");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(gf::PlayerPrefs::Open((dir / "settings.db").string()));
    gf::PlayerPrefs::SetInt("MUSIC", 1);
    gf::PlayerPrefs::SetInt("SOUND", 1);
  }
  void TearDown() override {
    // The game is reset before its folder is removed, so the settings are not deleted from under
    // running objects.
    gf::test::ResetGameState();
    std::filesystem::remove_all(dir);
  }
  // The players, wallet, charge contract, deposit panel and facade, as start-up makes them.
  void MakeGame(std::unique_ptr<gf::services::MobileServices> layer = nullptr) {
    // services is set only on this branch. A test that passes its own layer finds it null and must
    // keep its own pointer.
    if (!layer) {
      auto n = std::make_unique<gf::services::NullMobileServices>();
      services = n.get();
      layer = std::move(n);
    }
    gf::services::MobileServices::Install(std::move(layer));
    AddWallet();
    gf::GameObject::Create("SoundController")->AddComponent<SoundController>();
    gf::GameObject::Create("MusicController")->AddComponent<MusicController>();
    gf::GameObject::Create("FunctionDefine")->AddComponent<FunctionDefine>();
    DepositInfoUI::Create();
    AllServicesControls::Create();
    Frames(2);
    // Drops sounds made during start-up, so tests count only their own.
    audio->Forget();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(1.0 / 60);
  }
  // Adding 0.5 rounds to the nearest frame: 1.6 seconds give 96 frames even if the product falls
  // just under 96.
  static void RunFor(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
  static int Gems() { return DataManager::Instance->Coins(); }
  std::string LastEffect() const { return audio->effectsPlayed().empty() ? "" : audio->effectsPlayed().back().clip; }
  static NetWork::Commodity Package(const std::string& id) {
    // at() throws for an id that is not in the table.
    return AllServicesControls::CommodityFor(AllServicesControls::_productDataDict.at(id));
  }

  std::filesystem::path dir;
  gf::audio::NullAudio* audio = nullptr;
  gf::services::NullMobileServices* services = nullptr;
};
