// Whole games on the real board with the hint pair played automatically.
#include <gtest/gtest.h>

#include <set>

#include "board/board_picture.hpp"
#include "board/board_scenes.hpp"
#include "board/board_view.hpp"
#include "board/cell_script.hpp"
#include "board/jewel_spawn.hpp"
#include "board/touch.hpp"
#include "level_fixture.hpp"
#include "progress/player_data_serializer.hpp"
#include "progress/world_data.hpp"
#include "util/global_consts.hpp"

class PlayFlow : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
    RegisterBoardScenes();  // the real board under the level's part
    Touch::autoplay = true;
    gf::Random::InitState(12345);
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

TEST_F(PlayFlow, ALevelWhoseMapCannotBeReadIsRefusedWithANotice) {
  std::string logged;
  int id = gf::Log::AddListener([&](gf::LogLevel, std::string_view t) { logged += t; });
  MapLoader::MapPlayer = Player{150, "no-such-map", true, 0, 0};
  MapLoader::Mode = 1;
  WorldData::world = 0;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  Frames(1);
  gf::Log::RemoveListener(id);
  EXPECT_EQ(MapLoader::refusedLevel, "map 'no-such-map' is missing or unreadable");
  EXPECT_NE(logged.find("ShowNotification = This level cannot be played"), std::string::npos) << logged;
  auto& w = gf::World::Get();
  EXPECT_TRUE(w.pendingScene() == GlobalConsts::SCENE_MAP_SELECT || w.activeScene() == GlobalConsts::SCENE_MAP_SELECT)
      << w.pendingScene() << " / " << w.activeScene();
  EXPECT_EQ(WorldData::world, 1);  // the map of the level's own world
  MapLoader::refusedLevel.clear();
}

// The first fill's jewels are made ahead during the opening, hidden, and shown by the fill as
// complete as ones made there: every part awake, the picture of its kind, on its cell. A stock
// for a rebuild is made the same way, and a later rebuild (no swap left) replaces every jewel
// with jewels of the stock and leaves nothing of the old board behind; the stock goes once the
// level is over.
TEST_F(PlayFlow, TheFirstFillAndARebuildShowJewelsMadeAheadWholeAndReplaceTheOldBoard) {
  auto maps = PlayerDataSerializer::EnsureRecord();
  MapLoader::MapPlayer = maps[4];  // locks: no jewels under them at the start
  MapLoader::Mode = 1;
  Touch::autoplay = false;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  JewelSpawn* spawn = JewelSpawn::Instance;
  ASSERT_NE(spawn, nullptr);
  const int fill = JewelSpawn::FillCount(CellScript::map);
  ASSERT_GT(fill, 0);
  ASSERT_LT(fill, board::kCols * board::kRows);  // the locks keep some cells empty
  ASSERT_TRUE(RunUntil([] { return JewelSpawn::isRespawn; }, 10));
  // The fill's jewels and a whole board's stock for a rebuild.
  const size_t stockSize = size_t(JewelSpawn::CellCount(CellScript::map));
  EXPECT_EQ(spawn->aheadCount(), size_t(fill) + stockSize);
  for (gf::GameObject* c : spawn->gameObject()->children()) EXPECT_FALSE(c->activeSelf());

  Frames(1);  // the fill
  auto onBoard = [&]() -> int {
    int n = 0;
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        Jewel* j = JewelSpawn::At(x, y);
        if (!j) continue;
        ++n;
        gf::GameObject* o = j->gameObject();
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_EQ(j->area, o->GetComponent<gf::TouchArea2D>());
        EXPECT_EQ(j->render, o->FindChild("Render"));
        if (!j->render) continue;
        EXPECT_EQ(j->picture, j->render->GetComponent<BoardPicture>());
        auto* anim = j->render->GetComponent<JewelAnimator>();
        EXPECT_TRUE(anim && anim->HasState("Landed"));
        if (j->type >= 0 && j->type < 7) {
          EXPECT_EQ(j->picture->picture, "jewel" + std::to_string(j->type));
        }
        EXPECT_EQ(j->x, x);
        EXPECT_EQ(j->y, y);
      }
    return n;
  };
  EXPECT_EQ(onBoard(), fill);
  // The stock stays hidden and off the board, whole from the fill on.
  std::set<const gf::GameObject*> stock;
  for (gf::GameObject* c : spawn->gameObject()->children())
    if (c->GetComponent<Jewel>() && !c->activeSelf()) stock.insert(c);
  EXPECT_EQ(spawn->gameObject()->childCount(), size_t(fill) + stock.size());
  EXPECT_EQ(stock.size(), stockSize);
  EXPECT_EQ(spawn->aheadCount(), stockSize);

  Frames(120);
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y)
      if (Jewel* j = JewelSpawn::At(x, y)) {
        EXPECT_FALSE(stock.count(j->gameObject()));
      }

  JewelSpawn::isRespawn = true;
  Frames(2);
  const int rebuilt = onBoard();
  EXPECT_GT(rebuilt, 0);
  // The rebuild showed jewels of the stock, and nothing from before it is left: every jewel
  // under the board is on it or still hidden for the next rebuild.
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y)
      if (Jewel* j = JewelSpawn::At(x, y)) {
        EXPECT_TRUE(stock.count(j->gameObject()));
      }
  int shown = 0, hidden = 0;
  for (gf::GameObject* c : spawn->gameObject()->children())
    if (c->GetComponent<Jewel>()) ++(c->activeSelf() ? shown : hidden);
  EXPECT_EQ(shown, rebuilt);
  EXPECT_EQ(size_t(hidden), spawn->aheadCount());

  // Lost, no rebuild can come: the stock goes over the frames the lose panel stands, and the
  // board stays as it was.
  Frames(60);  // the stock made up again
  const size_t whole = spawn->aheadCount();
  ASSERT_EQ(whole, size_t(JewelSpawn::CellCount(CellScript::map)));
  Menu::Find()->OpenLose();
  Frames(1);
  EXPECT_LT(spawn->aheadCount(), whole);
  EXPECT_GT(spawn->aheadCount(), 0u);  // not all in one frame
  Frames(60);
  EXPECT_EQ(spawn->aheadCount(), 0u);
  int left = 0;
  for (gf::GameObject* c : spawn->gameObject()->children()) {
    EXPECT_TRUE(c->activeSelf());
    left += c->GetComponent<Jewel>() != nullptr;
  }
  EXPECT_EQ(left, onBoard());
}

// Cells are made a few a frame while the board waits out of view, and all at once, overlays
// included, in the first frame a wider view might show them; either way each cell ends with
// one overlay where its code has one, and reading the board makes the rest at once.
TEST_F(PlayFlow, CellsOutOfViewAreMadeOverFramesAndInViewAtOnce) {
  struct Case {
    const char* name;
    int width, height;
    bool sliced;
  } cases[] = {{"portrait: the board waits right of the view", 540, 960, true},
               {"wide: the waiting board shows", 1920, 600, false}};
  auto maps = PlayerDataSerializer::EnsureRecord();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf::Screen::width = c.width;
    gf::Screen::height = c.height;
    MapLoader::MapPlayer = maps[4];  // locks
    MapLoader::Mode = 1;
    Touch::autoplay = false;
    gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
    CellScript* cells = CellScript::Instance;
    ASSERT_NE(cells, nullptr);
    int want = 0, overlays = 0;
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        want += CellScript::map[x][y] >= 1;
        overlays += CellScript::map[x][y] >= 11;
      }
    ASSERT_GT(overlays, 0);
    EXPECT_EQ(MapLoader::CellNotEmpty, want);  // counted whole before a cell is made
    Frames(1);
    const size_t first = cells->gameObject()->childCount();
    if (c.sliced) {
      int slice = 0;  // the first rows' places, holes included
      for (int i = 0; i < CellScript::kCellsPerFrame; ++i) slice += CellScript::map[i % board::kCols][i / board::kCols] >= 1;
      EXPECT_EQ(first, size_t(slice));
      EXPECT_LT(first, size_t(want));
    } else {
      EXPECT_EQ(first, size_t(want));
    }
    auto overlaysShown = [&] {
      int n = 0;
      for (gf::GameObject* o : cells->gameObject()->children())
        if (Cell* cell = o->GetComponent<Cell>(); cell && cell->overlay) {
          ++n;
          EXPECT_GE(cell->Type, 11);
          int kids = 0;  // one lock or ice, not two laid one on the other
          for (gf::GameObject* k : o->children()) kids += k->name == "Lock" || k->name == "Ice";
          EXPECT_EQ(kids, 1);
        }
      return n;
    };
    if (!c.sliced) {
      EXPECT_EQ(overlaysShown(), overlays);  // drawn in this frame already
    }
    Frames(10);
    EXPECT_FALSE(cells->cellsPending());
    EXPECT_EQ(cells->gameObject()->childCount(), size_t(want));
    EXPECT_EQ(overlaysShown(), overlays);
    for (gf::GameObject* o : cells->gameObject()->children()) {
      Cell* cell = o->GetComponent<Cell>();
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(CellScript::CellAt(cell->x, cell->y), cell);
      EXPECT_EQ(int(o->localPosition.x), cell->x);
      EXPECT_EQ(int(o->localPosition.y), cell->y);
    }
  }
  // A board read before its cells are all made makes them there.
  gf::Screen::width = 540;
  gf::Screen::height = 960;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  ASSERT_TRUE(CellScript::Instance->cellsPending());
  const int lastRow = board::kRows - 1;  // made last
  int x = 0;
  while (x < board::kCols - 1 && CellScript::map[x][lastRow] < 1) ++x;
  ASSERT_GE(CellScript::map[x][lastRow], 1);
  EXPECT_NE(CellScript::CellAt(x, lastRow), nullptr);
  EXPECT_FALSE(CellScript::Instance->cellsPending());
}
