// A play scene holding only the level's part (no board), on a fresh store.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "board/map_loader.hpp"
#include "level/level_links.hpp"
#include "level/level_scenes.hpp"
#include "level/menu.hpp"
#include "level/result_panels.hpp"
#include "platform/system/system_services.hpp"
#include "progress/data_manager.hpp"
#include "support/recording_system.hpp"
#include "support/store_fixture.hpp"
#include "util/global_consts.hpp"
#include "util/number_text.hpp"

class LevelScene : public StoreFixture {
 protected:
  Menu* menu = nullptr;
  std::vector<std::string> opened;

  void SetUp() override {
    StoreFixture::SetUp();
    auto& w = gf::World::Get();
    // The level's part alone: no board under it.
    w.RegisterScene(GlobalConsts::SCENE_PLAY, [] {});
    w.RegisterScene(GlobalConsts::SCENE_HOME, [] {});
    RegisterLevelScenes();
    gf::System::Install(std::make_unique<RecordingSystem>(&opened));
    LevelLinks::UrlStore = "https://store.example/gemfall";
    SetNumberStyle(NumberStyleOf("C"));  // "n0" texts as the C locale groups them, whatever LANG says
  }

  // Loads the play scene for an Arcade level (mode 1) or a Classic one (mode 0).
  void Play(int mode, int level, float seconds, int rewardBase = 21, int64_t best = 0, int stars = 0) {
    MapLoader::Mode = static_cast<uint8_t>(mode);
    MapLoader::MapPlayer =
        Player{level, mode ? SeedMaps().at(level - 1).Name : "classic", true, stars, best};
    MapLoader::TIMEPLAYER = MapLoader::time = seconds;
    MapLoader::coinRewardBase = rewardBase;
    if (mode) MapLoader::score = 0;
    Menu::IsWin = Menu::IsLose = false;
    gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
    Frames(1);
    menu = Menu::Find();
    ASSERT_NE(menu, nullptr);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(1.0 / 60);
  }
  static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  template <class T>
  static T* PanelOf(const char* name) {
    auto* o = gf::GameObject::Find(name, true);
    return o ? o->GetComponent<T>() : nullptr;
  }
  static int Coins() { return DataManager::Instance->Coins(); }
};
