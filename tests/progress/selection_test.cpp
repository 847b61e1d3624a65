// The shipped record, the map selection's level buttons and choosing a world.
#include <gtest/gtest.h>

#include "progress/data_loader.hpp"
#include "progress/level_button.hpp"
#include "progress/world_data.hpp"
#include "support/store_fixture.hpp"

using Selection = StoreFixture;

TEST_F(Selection, ShippedRecordOpensOnlyTheFirstWorldsFirstLevel) {
  gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
  DataLoader::LoadProgress();
  ASSERT_EQ(DataLoader::DataPlayer.size(), 297u);
  for (int i = 0; i < 297; ++i) {
    EXPECT_EQ(DataLoader::DataPlayer[i].Level, i + 1);
    EXPECT_EQ(DataLoader::DataPlayer[i].UnLocked, i == 0) << i;
  }
  DataLoader loader;
  loader.setWorldUnlock();
  EXPECT_EQ(loader.captions[0], "1/99");
  EXPECT_EQ(loader.captions[1], "Locked");
  EXPECT_EQ(loader.captions[2], "Locked");
}

TEST_F(Selection, LevelButtonsFillFivePagesInRowsOfFour) {
  DataLoader::LoadProgress();
  DataLoader::DataPlayer[149] = {150, "2-51", true, 2, 40000};
  DataLoader::DataPlayer[150] = {151, "2-52", true, 0, 0};
  WorldData::world = 1;
  auto* holder = gf::GameObject::Create("WorldData");
  holder->SetActive(false);
  auto* wd = holder->AddComponent<WorldData>();
  for (int i = 0; i < 5; ++i) wd->groupparent[i] = gf::GameObject::Create("Group" + std::to_string(i));
  wd->levelButton = gf::MakePrefab("level1", [](gf::GameObject* b) {
    b->AddComponent<gf::TouchArea2D>();
    gf::GameObject::Create("star", b);
    b->AddComponent<level>();
  });
  holder->SetActive(true);
  gf::World::Get().RunFrame(1.0 / 60);

  EXPECT_EQ(wd->dem, 99);
  ASSERT_EQ(WorldData::Maps.size(), 99u);
  EXPECT_EQ(wd->groupparent[4]->childCount(), 19);
  // Level 150 is 51 in world 2: third page, third row, third button.
  gf::GameObject* b = wd->groupparent[2]->children()[10];
  auto* won = b->GetComponent<level>();
  EXPECT_EQ(won->map.Level, 150);
  EXPECT_EQ(won->caption, "51");
  EXPECT_FLOAT_EQ(b->localPosition.x, 1.f);
  EXPECT_FLOAT_EQ(b->localPosition.y, -2.3f);
  EXPECT_FALSE(won->animating);
  EXPECT_EQ(won->starSpriteName, "art/ui/stars_2");

  auto* open = wd->groupparent[2]->children()[11]->GetComponent<level>();
  EXPECT_TRUE(open->animating);
  EXPECT_EQ(open->starSpriteName, "art/ui/stars_0");

  auto* locked = wd->groupparent[2]->children()[12]->GetComponent<level>();
  EXPECT_EQ(locked->caption, "");
  EXPECT_EQ(locked->spriteName, "art/ui/level_button_locked");
  EXPECT_FALSE(locked->starShown);
  EXPECT_FALSE(locked->gameObject()->GetComponent<gf::TouchArea2D>()->enabled());
}
