// Whole games on the real board with the hint pair played automatically.
#include <gtest/gtest.h>

#include "board/board_scenes.hpp"
#include "board/touch.hpp"
#include "level_fixture.hpp"
#include "progress/player_data_serializer.hpp"

class PlayFlow : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
    RegisterBoardScenes();  // the real board under the level's part
    Touch::autoplay = true;
    gf::Random::InitState(12345);
  }
  void TearDown() override {
    Touch::autoplay = false;
    gf::World::Get().RegisterScene(GlobalConsts::SCENE_PLAY, [] {});
    LevelScene::TearDown();
  }
  // Runs until pred holds or the game-time limit passes.
  template <class P>
  static bool RunUntil(P pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (pred()) return true;
      Frames(1);
    }
    return pred();
  }
};

TEST_F(PlayFlow, ClassicGameEndsOnTheLosePanelWithItsScoreStored) {
  classicmode();
  Frames(1);
  ASSERT_TRUE(RunUntil([] { return Menu::IsLose; }, 3000));
  Frames(2);
  EXPECT_TRUE(gf::GameObject::Find("LoseUI"));
  EXPECT_GT(MapLoader::score, 0);
  EXPECT_EQ(gf::PlayerPrefs::GetString("ClassicHightScore"), std::to_string(MapLoader::score));
}

TEST_F(PlayFlow, ArcadeWinOnLevelOneGrantsGemsAndOpensLevelTwo) {
  auto maps = PlayerDataSerializer::EnsureRecord();
  MapLoader::MapPlayer = maps[0];
  MapLoader::Mode = 1;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  const int before = Coins();
  ASSERT_TRUE(RunUntil([] { return Menu::IsWin || Menu::IsLose; }, 400));
  ASSERT_TRUE(Menu::IsWin);
  auto* win = PanelOf<WinUI>("WinUI");
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(Coins() - before, MapLoader::coinRewardBase * win->stars);
  win->ClickedNextBtn();
  PlayerDataSerializer r;
  auto stored = r.LoadPref();
  EXPECT_TRUE(stored[1].UnLocked);
  EXPECT_EQ(stored[0].Stars, win->stars);
  EXPECT_EQ(stored[0].HightScore, win->score);
}
