// The world and map selection scenes: an open world and an open level lead into play.
#include <gtest/gtest.h>

#include "level_fixture.hpp"
#include "progress/data_loader.hpp"
#include "progress/level_button.hpp"
#include "progress/world_data.hpp"

class SelectionScenes : public LevelScene {
 protected:
  static void Tap(gf::GameObject* obj) {
    const gf::Vec2 p = gf::Camera::main->WorldToScreenPoint(obj->position());
    gf::Input::PointerPress(p);
    Frames(1);
    gf::Input::PointerRelease(p);
    Frames(1);
  }
};

TEST_F(SelectionScenes, OpenWorldAndLevelStartPlay) {
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_WORD_SELECT);
  Frames(1);
  auto* loader = gf::GameObject::Find("DataLoader")->GetComponent<DataLoader>();
  EXPECT_EQ(loader->captions[0], "1/99");
  // A locked world cannot be chosen.
  Tap(gf::GameObject::Find("World2"));
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_WORD_SELECT);
  Tap(gf::GameObject::Find("World1"));
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_MAP_SELECT);
  EXPECT_EQ(WorldData::world, 0);
  EXPECT_EQ(gf::PlayerPrefs::GetInt("worldplayinga"), 1);
  Frames(1);

  std::vector<level*> buttons;
  for (auto* b : gf::GameObject::Find("Group1")->children()) buttons.push_back(b->GetComponent<level>());
  ASSERT_EQ(buttons.size(), 20u);
  Tap(buttons[1]->gameObject());  // level 2 is locked
  Seconds(2.5);
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_MAP_SELECT);
  Tap(buttons[0]->gameObject());
  Seconds(2.3);
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_PLAY);
  EXPECT_EQ(MapLoader::MapPlayer.Level, 1);
  EXPECT_EQ(MapLoader::Mode, 1);
}
