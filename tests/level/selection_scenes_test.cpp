// The world and map selection scenes: an open world and an open level lead into play.
#include <gtest/gtest.h>

#include "engine/ui/ui.hpp"
#include "level_fixture.hpp"
#include "progress/data_loader.hpp"
#include "progress/level_button.hpp"
#include "progress/world_data.hpp"
#include "progress/selection_touch.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "level/how_to_play.hpp"
#include "util/global_consts.hpp"

class SelectionScenes : public LevelScene {
 protected:
  static void Tap(gf::GameObject* obj) {
    const gf::Vec2 p = gf::Camera::main->WorldToScreenPoint(obj->position());
    gf::Input::PointerPress(p);
    Frames(1);
    gf::Input::PointerRelease(p);
    Frames(1);
  }
  // The note under the strip, or nothing while it is hidden.
  static std::string LockNote() {
    auto* o = gf::GameObject::Find("LockNote");
    return o ? o->GetComponent<gf::TextCaption>()->text : "";
  }
};

TEST(WhatOpens, NamesTheLevelBefore) {
  EXPECT_EQ(WhatOpensLevel(2), "Win level 1 of world 1 first");
  EXPECT_EQ(WhatOpensLevel(100), "Win level 99 of world 1 first");
  EXPECT_EQ(WhatOpensLevel(199), "Win level 99 of world 2 first");
  EXPECT_EQ(WhatOpensLevel(297), "Win level 98 of world 3 first");
}

TEST_F(SelectionScenes, OpenWorldAndLevelStartPlay) {
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_WORD_SELECT);
  Frames(1);
  auto* loader = gf::GameObject::Find("DataLoader")->GetComponent<DataLoader>();
  EXPECT_EQ(loader->captions[0], "1/99");
  // A locked world cannot be chosen; the tap says what opens it.
  Tap(gf::GameObject::Find("World2"));
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_WORD_SELECT);
  EXPECT_EQ(LockNote(), "Win level 99 of world 1 first");
  Tap(gf::GameObject::Find("World1"));
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_MAP_SELECT);
  EXPECT_EQ(WorldData::world, 0);
  EXPECT_EQ(gf::PlayerPrefs::GetInt("worldplayinga"), 1);
  Frames(1);

  std::vector<level*> buttons;
  for (auto* b : gf::GameObject::Find("Group1")->children()) buttons.push_back(b->GetComponent<level>());
  ASSERT_EQ(buttons.size(), 20u);
  Tap(buttons[1]->gameObject());  // level 2 is locked
  EXPECT_EQ(LockNote(), "Win level 1 of world 1 first");
  Seconds(2.5);
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_MAP_SELECT);
  // Before the first level, how to play; closing it starts the level.
  Tap(buttons[0]->gameObject());
  ASSERT_NE(HowToPlay::Instance, nullptr);
  Seconds(2.5);
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_MAP_SELECT);
  gf::GameObject::Find("HowToPlay")->FindChild("Card/Close")->GetComponent<gf::ui::Button>()->Click();
  EXPECT_TRUE(HowToPlay::Seen());
  Seconds(2.3);
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_PLAY);
  EXPECT_EQ(MapLoader::MapPlayer.Level, 1);
  EXPECT_EQ(MapLoader::Mode, 1);
}

// Drags on the world strip: how far the pointer travels decides between a tap and a swipe, and
// a swipe past either end does nothing.
TEST_F(SelectionScenes, SwipesMoveTheStripOneWorldAtATime) {
  struct Case {
    const char* name;
    int startIndex;
    float dx;  // pointer travel in pixels, negative to the left
    int index;  // index once the slide has ended
    bool tapped;  // the release chose world 1 (only when it starts on world 1)
  };
  const Case cases[] = {
      {.name = "a swipe to the left shows world 2", .startIndex = 0, .dx = -21, .index = 1, .tapped = false},
      {.name = "20 pixels is still a tap", .startIndex = 0, .dx = -20, .index = 0, .tapped = true},
      {.name = "to the right, back to world 1", .startIndex = 1, .dx = 21, .index = 0, .tapped = false},
      {.name = "nothing lies left of world 3", .startIndex = 2, .dx = -40, .index = 2, .tapped = false},
      {.name = "nor right of world 1", .startIndex = 0, .dx = 40, .index = 0, .tapped = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf::PlayerPrefs::SetInt("WORLD", c.startIndex);
    gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_WORD_SELECT);
    Frames(1);
    ASSERT_EQ(WorldTouch::WorldIndex, c.startIndex);
    const gf::Vec2 from = gf::Camera::main->WorldToScreenPoint(gf::GameObject::Find("World1")->position() +
                                                              gf::Vec3{5.5f * static_cast<float>(c.startIndex), 0, 0});
    // Each step is one polled frame, as the window delivers it.
    gf::Input::BeginFrame();
    gf::Input::PointerPress(from);
    Frames(1);
    gf::Input::BeginFrame();
    gf::Input::PointerMove({from.x + c.dx, from.y});
    Frames(1);
    gf::Input::BeginFrame();
    gf::Input::PointerRelease({from.x + c.dx, from.y});
    Frames(1);
    gf::Input::BeginFrame();
    Seconds(1.5);
    EXPECT_EQ(gf::World::Get().activeScene() == GlobalConsts::SCENE_MAP_SELECT, c.tapped) << c.dx;
    if (c.tapped) continue;
    EXPECT_EQ(WorldTouch::WorldIndex, c.index) << c.startIndex << " " << c.dx;
    EXPECT_EQ(gf::PlayerPrefs::GetInt("WORLD"), c.index);
    EXPECT_FLOAT_EQ(gf::GameObject::Find("Worlds")->localPosition.x, -5.5f * static_cast<float>(c.index));
  }
}

// Each world keeps its own last page; the back key goes one screen back.
TEST_F(SelectionScenes, MapPagesAreRememberedPerWorld) {
  gf::PlayerPrefs::SetInt("WORLD2GROUPMAP", 3);
  WorldData::world = 1;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_MAP_SELECT);
  Frames(1);
  EXPECT_EQ(SelectMapTouch::world, 2);
  EXPECT_EQ(SelectMapTouch::GroupIndex, 3);
  EXPECT_FLOAT_EQ(gf::GameObject::Find("Pages")->localPosition.x, -16.5f);
  auto* dot = gf::GameObject::Find("Dot4")->GetComponent<gf::SpriteRenderer>();
  EXPECT_EQ(dot->sprite, "art/ui/dot_on");
  WorldData::world = 0;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_MAP_SELECT);
  Frames(1);
  EXPECT_EQ(SelectMapTouch::GroupIndex, 0);
  gf::Input::BeginFrame();
  gf::Input::KeyPress(gf::Key::Escape);
  Frames(1);
  gf::Input::BeginFrame();
  Frames(1);
  EXPECT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_WORD_SELECT);
}

// A held button looks pressed (smaller and darker) until the pointer lets go, on the world strip
// and on the map's back button and arrows alike.
TEST_F(SelectionScenes, HeldButtonsLookPressed) {
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_WORD_SELECT);
  Frames(1);
  for (const char* name : {"World1", "BackBtn", "NextPage"}) {
    gf::GameObject* b = gf::GameObject::Find(name);
    ASSERT_NE(b, nullptr) << name;
    auto* sprite = b->GetComponent<gf::SpriteRenderer>();
    const gf::Vec3 scale = b->localScale;
    const gf::Color color = sprite->color;
    const gf::Vec2 p = gf::Camera::main->WorldToScreenPoint(b->position());
    gf::Input::BeginFrame();
    gf::Input::PointerPress(p);
    Frames(1);
    EXPECT_LT(b->localScale.x, scale.x) << name;
    EXPECT_LT(sprite->color.r, color.r) << name;
    // Let go off the button (so nothing is chosen): it springs back.
    gf::Input::BeginFrame();
    gf::Input::PointerMove({2, 2});
    gf::Input::PointerRelease({2, 2});
    Frames(1);
    ASSERT_EQ(gf::World::Get().activeScene(), GlobalConsts::SCENE_WORD_SELECT);
    EXPECT_EQ(b->localScale.x, scale.x) << name;
    EXPECT_EQ(sprite->color.r, color.r) << name;
  }
}
