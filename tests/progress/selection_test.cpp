// The shipped record, the map selection's level buttons and choosing a world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input.hpp"

#include "progress/data_loader.hpp"
#include "progress/level_button.hpp"
#include "progress/selection_touch.hpp"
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

namespace {

// A map's button holder as the map scene makes it, with the parts the tests need.
struct MapButtons {
  gf::GameObject* holder = nullptr;
  WorldData* data = nullptr;
};

MapButtons MakeMapButtons(int world) {
  WorldData::world = world;
  MapButtons m;
  m.holder = gf::GameObject::Create("WorldData");
  m.holder->SetActive(false);
  m.data = m.holder->AddComponent<WorldData>();
  for (int i = 0; i < 5; ++i) m.data->groupparent[i] = gf::GameObject::Create("Group" + std::to_string(i));
  m.data->levelButton = gf::MakePrefab("level1", [](gf::GameObject* b) {
    b->AddComponent<gf::TouchArea2D>();
    gf::GameObject::Create("star", b);
    b->AddComponent<level>();
  });
  return m;
}

// Each page's buttons: the level, the place and the caption, in child order.
std::vector<std::string> ButtonPages(const WorldData& wd) {
  std::vector<std::string> out;
  for (gf::GameObject* g : wd.groupparent) {
    std::string page;
    for (gf::GameObject* b : g->children()) {
      auto* lb = b->GetComponent<level>();
      page += std::to_string(lb->map.Level) + "@" + std::to_string(b->localPosition.x) + "," +
              std::to_string(b->localPosition.y) + ":" + lb->caption + " ";
    }
    out.push_back(page);
  }
  return out;
}

std::vector<int> ChildCounts(const WorldData& wd) {
  std::vector<int> out;
  for (gf::GameObject* g : wd.groupparent) out.push_back(g->childCount());
  return out;
}

// Notes, in its Update (after the holder's WorldData), how many pages were still to be made:
// where the selection's touch control reads the press.
class PagesLeftProbe : public gf::Component {
 public:
  WorldData* data = nullptr;
  std::vector<size_t> seen;
  void Update() override { seen.push_back(data->pagesLeft().size()); }
};

}  // namespace

TEST_F(Selection, LevelButtonsFillFivePagesInRowsOfFour) {
  DataLoader::LoadProgress();
  DataLoader::DataPlayer[149] = {150, "2-51", true, 2, 40000};
  DataLoader::DataPlayer[150] = {151, "2-52", true, 0, 0};
  MapButtons m = MakeMapButtons(1);
  WorldData* wd = m.data;
  m.holder->SetActive(true);
  for (int i = 0; i < 5; ++i) gf::World::Get().RunFrame(1.0 / 60);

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

// The page in view is made in the map's first frame, the others one a frame after it, nearest
// first; whichever page the map opens on, the pages end up the same.
// A button is refreshed as its page is made; one given another level or beat before its first
// frame shows what it has then.
TEST_F(Selection, AButtonChangedBeforeItsFirstFrameShowsWhatItHasThen) {
  DataLoader::LoadProgress();
  MapButtons m = MakeMapButtons(0);
  m.holder->SetActive(true);
  gf::World::Get().RunFrame(1.0 / 60);  // the page in view made, its buttons not yet started
  gf::GameObject* first = m.data->groupparent[0]->children()[0];
  gf::GameObject* second = m.data->groupparent[0]->children()[1];
  auto* opened = first->GetComponent<level>();
  auto* beating = second->GetComponent<level>();
  ASSERT_EQ(opened->caption, "1");
  ASSERT_EQ(beating->caption, "");  // level 2 is locked
  opened->map = {1, "1-01", true, 3, 90000};  // won meanwhile
  beating->map = {2, "1-02", true, 0, 0};     // opened meanwhile
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_EQ(opened->starSpriteName, "art/ui/stars_3");
  EXPECT_FALSE(opened->animating);
  EXPECT_EQ(beating->caption, "2");
  EXPECT_TRUE(beating->animating);
  EXPECT_TRUE(second->GetComponent<gf::TouchArea2D>()->enabled());
}

TEST_F(Selection, ThePageInViewComesFirstAndTheRestFollowOneAFrame) {
  struct Case {
    int shown;
    std::vector<std::vector<int>> counts;  // children of each group after each frame
  };
  const Case cases[] = {
      {0, {{20, 0, 0, 0, 0}, {20, 20, 0, 0, 0}, {20, 20, 20, 0, 0}, {20, 20, 20, 20, 0}, {20, 20, 20, 20, 19}}},
      {2, {{0, 0, 20, 0, 0}, {0, 20, 20, 0, 0}, {0, 20, 20, 20, 0}, {20, 20, 20, 20, 0}, {20, 20, 20, 20, 19}}},
      {4, {{0, 0, 0, 0, 19}, {0, 0, 0, 20, 19}, {0, 0, 20, 20, 19}, {0, 20, 20, 20, 19}, {20, 20, 20, 20, 19}}},
  };
  DataLoader::LoadProgress();
  DataLoader::DataPlayer[120] = {121, "2-22", true, 3, 900};
  std::vector<std::string> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    gf::World::Get().Clear();
    StoredKeys::MapPage(2).Set(c.shown);
    MapButtons m = MakeMapButtons(1);
    m.holder->SetActive(true);
    for (const auto& counts : c.counts) {
      gf::World::Get().RunFrame(1.0 / 60);
      EXPECT_EQ(ChildCounts(*m.data), counts);
    }
    EXPECT_TRUE(m.data->pagesLeft().empty());
    EXPECT_EQ(m.data->dem, 99);
    if (first.empty()) first = ButtonPages(*m.data);
    else EXPECT_EQ(ButtonPages(*m.data), first);
  }
  ASSERT_EQ(first.size(), 5u);
  EXPECT_NE(first[1].find("121@0.000000,-0.000000:22 "), std::string::npos) << first[1];
}

// Anything that could bring another page into play before they are all made (a press, a held
// or released pointer, a scroll, the strip sliding), in the map's first frame or a later one,
// makes them all in that frame, before the selection's touch control reads it.
TEST_F(Selection, AnEarlyPressOrSlideFindsEveryPageMade) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"a press", [] { gf::Input::PointerPress({270, 480}); }},
      {"a press and release in one frame",
       [] {
         gf::Input::PointerPress({270, 480});
         gf::Input::PointerRelease({270, 480});
       }},
      {"a scroll", [] { gf::Input::Scroll(-1); }},
      {"the strip sliding", [] { SelectMapTouch::isMove = true; }},
  };
  const std::vector<int> all = {20, 20, 20, 20, 19};
  DataLoader::LoadProgress();
  for (const Case& c : cases)
    for (int frame : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " in frame " + std::to_string(frame));
      gf::World::Get().Clear();
      gf::Input::Reset();
      SelectMapTouch::isMove = false;
      MapButtons m = MakeMapButtons(0);
      auto* probe = m.holder->AddComponent<PagesLeftProbe>();
      probe->data = m.data;
      m.holder->SetActive(true);
      if (frame == 2) {
        gf::World::Get().RunFrame(1.0 / 60);
        EXPECT_EQ(ChildCounts(*m.data), (std::vector<int>{20, 0, 0, 0, 0}));
      }
      gf::Input::BeginFrame();
      c.act();
      gf::World::Get().RunFrame(1.0 / 60);
      EXPECT_EQ(ChildCounts(*m.data), all);
      ASSERT_EQ(probe->seen.size(), size_t(frame));
      if (frame == 2) {
        EXPECT_EQ(probe->seen[0], 4u);  // the first frame, with only its own page
      }
      EXPECT_EQ(probe->seen.back(), 0u);
    }
  SelectMapTouch::isMove = false;
}
