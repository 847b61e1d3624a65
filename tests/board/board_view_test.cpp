// How the board is drawn, on the null backend: every picture the play scene names has art, and
// the views turn jewel states, layer clips, overlay breaks, pooled effects and the level banner
// into the poses and fades a player sees.

#include <cmath>
#include <filesystem>
#include <set>

#include "board/board_art.hpp"
#include "board/board_scenes.hpp"
#include "board/board_view.hpp"
#include "board/star_fx.hpp"
#include "engine/render/display.hpp"
#include "board_fixture.hpp"
#include "support/picture.hpp"

namespace {

// Every BoardPicture drawn by a BoardSprite under o (o included), with its name.
void DrawnNames(const gf::GameObject* o, std::vector<std::string>& out) {
  if (o->GetComponent<BoardSprite>())
    if (auto* p = o->GetComponent<BoardPicture>()) out.push_back(p->picture);
  if (auto* s = o->GetComponent<BoardSprite>(); s && s->source) out.push_back(s->source->picture);
  for (const gf::GameObject* c : o->children()) DrawnNames(c, out);
}

// Views exist only where something draws: these tests draw, offscreen and small.
class BoardViewTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    gf::video::VideoOptions o;
    o.width = 270;
    o.height = 480;
    ASSERT_TRUE(display.Open(gf::video::VideoKind::Offscreen, o));
    gf::Resources::SetAssetsRoot(KnownBoardAssets());
  }
  void TearDown() override {
    BoardTest::TearDown();
    display.Close();
  }
  gf::Display display;

  // The render child's pose at the frame where it strays farthest from rest, within seconds.
  gf::Vec3 Extreme(gf::GameObject* render, double seconds, bool scale) {
    gf::Vec3 best = scale ? gf::Vec3{1, 1, 1} : gf::Vec3{0, 0, 0};
    float far = 0;
    for (int i = 0; i < int(seconds * 60); ++i) {
      Frame();
      const gf::Vec3 v = scale ? render->localScale : render->localPosition;
      const gf::Vec3 rest = scale ? gf::Vec3{1, 1, 1} : gf::Vec3{0, 0, 0};
      const float d = std::fabs(v.x - rest.x) + std::fabs(v.y - rest.y);
      if (d > far) far = d, best = v;
    }
    return best;
  }
};

// The whole play-scene board on level 30, with the scene's own templates.
class BoardSceneView : public BoardViewTest {
 protected:
  void SetUp() override {
    BoardViewTest::SetUp();
    gf::World::Get().Clear();
    MapLoader::MapPlayer.Level = 30;
    MapLoader::MapPlayer.Name = "1-30";
    BuildBoard();
    spawn = JewelSpawn::Instance;
    cells = CellScript::Instance;
    refill = ProcessABC::Instance;
    camera = gf::Camera::main;
    Frame();
  }
};

TEST(BoardArt, EveryTableEntryNamesAnArtFile) {
  for (const BoardArtEntry& e : boardart::All()) {
    EXPECT_TRUE(std::filesystem::exists(std::string(GEMFALL_ASSETS_DIR) + "/" + std::string(e.path) + ".svg"))
        << e.name << " -> " << e.path;
    EXPECT_GT(e.size.x, 0) << e.name;
    EXPECT_GT(e.size.y, 0) << e.name;
  }
  EXPECT_EQ(boardart::Find("no such picture"), nullptr);
  EXPECT_EQ(boardart::BreakFrames("ice2"), (std::vector<std::string>{"ice2_broken_1", "ice2_broken_2"}));
}

TEST_F(BoardSceneView, EveryPictureThePlaySceneDrawsIsInTheTable) {
  std::vector<std::string> names;
  for (const auto& o : gf::World::Get().objects())
    if (!o->parent()) DrawnNames(o.get(), names);
  // Templates are only built when used: make one of each.
  std::vector<gf::PrefabRef> templates = spawn->effect;
  templates.insert(templates.end(), {spawn->clockTemplate, spawn->starTemplate, spawn->Number, refill->stareff});
  templates.insert(templates.end(), cells->CellEffect.begin(), cells->CellEffect.end());
  templates.push_back(Touch::Instance->vienxanh);
  templates.push_back(Touch::Instance->nomove);
  for (const auto& t : templates) {
    ASSERT_TRUE(t);
    DrawnNames(t->Instantiate(), names);
  }
  for (const auto& n : spawn->JewelSprites) names.push_back(n);
  for (const auto& n : spawn->NumberSprite) names.push_back(n);
  for (const auto& n : cells->cellsprite) names.push_back(n);
  for (int d = 0; d <= 9; ++d) names.push_back("num" + std::to_string(d));
  names.push_back(MapLoader::background);
  for (const auto& n : names) EXPECT_NE(boardart::Find(n), nullptr) << "'" << n << "'";
}

TEST_F(BoardViewTest, JewelStatesMoveTheRenderChild) {
  AllCells(1);
  struct Case {
    const char* name;
    int state;
    bool scale = false;
    float x, y;  // sign of the farthest pose: offset from rest, or scale - 1
  } cases[] = {
      {.name = "landed: squashed wide and low", .state = 103, .scale = true, .x = 1, .y = -1},
      {.name = "nudged up", .state = 10, .x = 0, .y = 1},
      {.name = "nudged down", .state = 11, .x = 0, .y = -1},
      {.name = "nudged left", .state = 12, .x = -1, .y = 0},
      {.name = "nudged right", .state = 13, .x = 1, .y = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Jewel* j = Put(3, 4, 2);
    j->SetState(c.state);
    const gf::Vec3 v = Extreme(j->render, 0.3, c.scale);
    const gf::Vec3 off = c.scale ? gf::Vec3{v.x - 1, v.y - 1, 0} : v;
    for (auto [got, sign] : {std::pair{off.x, c.x}, {off.y, c.y}}) {
      if (sign != 0) {
        EXPECT_GT(got * sign, 0.05f) << c.state;
      } else {
        EXPECT_NEAR(got, 0, 1e-4) << c.state;
      }
    }
    // Back at rest once the clip is over.
    EXPECT_EQ(j->render->localScale, (gf::Vec3{1, 1, 1})) << c.state;
    EXPECT_EQ(j->render->localPosition, (gf::Vec3{0, 0, 0})) << c.state;
    gf::GameObject::Destroy(j->gameObject());
    JewelSpawn::JewelList[3][4] = nullptr;
    Frame();
  }
}

TEST_F(BoardViewTest, AHintPulsesWithItsGlowUntilIdleAndASecondLandingSquashesAgain) {
  AllCells(1);
  Jewel* j = Put(2, 2, 0);
  j->SetState(101);
  EXPECT_GT(Extreme(j->render, 0.8, true).x, 1.08f);
  gf::GameObject* glow = j->render->FindChild("Glow");
  ASSERT_TRUE(glow);
  EXPECT_TRUE(glow->activeSelf());
  j->SetState(100);
  Frame();
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_EQ(j->render->localScale, (gf::Vec3{1, 1, 1}));
  for (int landing = 0; landing < 2; ++landing) {
    j->SetState(103);
    EXPECT_GT(Extreme(j->render, 0.3, true).x, 1.05f) << "landing " << landing;
  }
}

TEST_F(BoardViewTest, LayerClipsFadeFromOneLayerColourToTheNext) {
  Cells({{3}});
  Cell* cell = CellScript::CellAt(0, 8);
  auto* pic = cell->gameObject()->GetComponent<BoardPicture>();
  auto* sprite = cell->gameObject()->GetComponent<BoardSprite>();
  Frame();
  struct Step {
    const char* clip;
    const char* before;
    const char* after;
  } steps[] = {{"redtoblue", "cell3", "cell2"}, {"bluetogray", "cell2", "cell1"}, {"graytotranf", "cell1", "cell1"}};
  for (const Step& s : steps) {
    cell->playAnimation();
    Frame();
    EXPECT_EQ(cell->clip(), s.clip);
    EXPECT_EQ(pic->picture, s.after) << s.clip;
    auto* ghost = cell->gameObject()->FindChild("Fade")->GetComponent<gf::SpriteRenderer>();
    EXPECT_EQ(ghost->sprite, std::string(boardart::Find(s.before)->path)) << s.clip;
    Run(CellSprite::kFade / 2);
    EXPECT_GT(ghost->color.a, 0.05f) << s.clip;
    EXPECT_LT(ghost->color.a, 0.95f) << s.clip;
    Run(CellSprite::kFade);
    EXPECT_EQ(ghost->color.a, 0) << s.clip;
  }
  // The last layer gone: the cell is clear.
  EXPECT_EQ(sprite->color.a, 0);
  EXPECT_TRUE(cell->isEmpty);
}

TEST_F(BoardSceneView, IceBreaksInTwoFramesGrowingAndFadingThenGoesBackToThePool) {
  Run(0.1);
  Cell* cell = CellScript::CellAt(1, 0);  // code 15: thin ice over one layer
  ASSERT_TRUE(cell);
  gf::GameObject* ice = cell->overlay.get();
  ASSERT_TRUE(ice);
  auto* iceSprite = ice->GetComponent<BoardSprite>();
  iceSprite->Sync();
  EXPECT_TRUE(iceSprite->visible);
  EXPECT_EQ(iceSprite->sprite, "art/overlays/ice_1");
  gf::GameObject* brk = ice->FindChild("Break");
  gf::GameObject* f1 = brk->FindChild("Frame1");
  gf::GameObject* f2 = brk->FindChild("Frame2");

  cell->RemoveCellEffect();
  Run(0.1);
  iceSprite->Sync();
  EXPECT_FALSE(iceSprite->visible);  // the break frames take over
  EXPECT_TRUE(f1->activeSelf());
  EXPECT_FALSE(f2->activeSelf());
  Run(0.2);
  EXPECT_FALSE(f1->activeSelf());
  EXPECT_TRUE(f2->activeSelf());
  Run(0.12);
  EXPECT_GT(brk->localScale.x, 1.2f);
  EXPECT_LT(f2->GetComponent<gf::SpriteRenderer>()->color.a, 0.7f);
  Run(0.15);
  EXPECT_FALSE(ice->activeSelf());
  EXPECT_FALSE(gf::ObjectPool::Get().IsSpawned(ice));
}

TEST_F(BoardSceneView, PooledEffectsStartOverEachTimeTheyAreShown) {
  // The clear burst grows from small; a reused copy must not open on the last one's end pose.
  for (int use = 0; use < 2; ++use) {
    gf::GameObject* burst = Effect::SpawnBoom({0, 0, 0}, spawn->effect[7], 0.5f);
    Frame();
    EXPECT_LT(burst->localScale.x, 0.6f) << "use " << use;
    EXPECT_GT(burst->GetComponent<BoardSprite>()->color.a, 0.9f) << "use " << use;
    Run(0.55);
    EXPECT_FALSE(burst->activeSelf()) << "use " << use;
  }
  // The score pop-up rises and fades on its child; the pooled object stays put.
  gf::GameObject* pop = gf::ObjectPool::Get().Spawn(spawn->Number, nullptr, {1, 2, -1.2f});
  gf::GameObject* popPic = pop->FindChild("Pic");
  Run(0.3);
  EXPECT_GT(popPic->localPosition.y, 0.3f);
  EXPECT_EQ(pop->localPosition, (gf::Vec3{1, 2, -1.2f}));
  Run(0.19);
  EXPECT_LT(popPic->GetComponent<BoardSprite>()->color.a, 0.1f);
}

TEST_F(BoardSceneView, TheLevelBannerShowsTheRibbonAndTwoDigitsForTwoSeconds) {
  gf::GameObject* banner = gf::GameObject::Find("LevelBanner");
  gf::GameObject* ribbon = banner->FindChild("Ribbon");
  std::vector<std::string> digits;
  for (gf::GameObject* c : banner->children())
    if (c != ribbon && c->activeSelf()) digits.push_back(c->GetComponent<BoardPicture>()->picture);
  EXPECT_EQ(digits, (std::vector<std::string>{"num3", "num0"}));
  EXPECT_TRUE(ribbon->activeSelf());
  Run(2.1);
  for (gf::GameObject* c : banner->children()) EXPECT_FALSE(c->activeSelf()) << c->name;
}

TEST_F(BoardSceneView, TheBackdropIsTheWorldsAndCoversTheView) {
  auto* bg = gf::GameObject::Find("Background")->GetComponent<BoardSprite>();
  bg->Sync();
  EXPECT_EQ(bg->sprite, "art/backgrounds/world_1");
  const float h = 2 * gf::Camera::main->orthographicSize;
  EXPECT_GE(bg->size.y, h - 1e-3f);
  EXPECT_GE(bg->size.x, h * gf::Camera::main->aspect() - 1e-3f);
  EXPECT_NEAR(bg->size.x / bg->size.y, 540.f / 960.f, 1e-3);
  EXPECT_LT(bg->sortingOrder, 0);
}

// Drawn for real: a jewel coming down above the board is cut off at the board's top edge.
TEST_F(BoardViewTest, AJewelIsOnlyDrawnOnceItComesBelowTheBoardsTopEdge) {
  camera->orthographicSize = 7.f;
  camera->background = gf::Color::Black();
  AllCells(0);  // no cells: only the jewel can colour the picture
  const std::string png = (std::filesystem::temp_directory_path() /
                           ("gemfall_clip_" + std::to_string(::getpid()) + ".png")).string();
  // Centre pixel of a jewel at a height of the jewel container, red channel and brightness.
  auto drawnAt = [&](float localY) {
    Jewel* j = Put(3, 8, 0);
    j->picture->picture = "jewel0";  // ruby
    j->gameObject()->localPosition.y = localY;
    Frame();
    EXPECT_TRUE(display.SaveScreenshot(png));
    const gf::test::Picture pic(png);
    EXPECT_TRUE(pic.ok()) << png;
    const gf::Vec2 p = camera->WorldToScreenPoint(j->render->position());
    const int red = pic.ok() ? pic.AtScreen(p.x, p.y).r : -1;
    gf::GameObject::Destroy(j->gameObject());
    JewelSpawn::JewelList[3][8] = nullptr;
    Frame();
    return red;
  };
  EXPECT_GT(drawnAt(7.f), 150);  // on the board
  EXPECT_EQ(drawnAt(9.2f), 0);   // above the top row's edge at 8.5
  std::filesystem::remove(png);
}

// Headless, the board is dressed as it is in a window, and its frames are drawn into nothing.
TEST_F(BoardTest, HeadlessTheBoardIsDressedAndDrawnIntoNothing) {
  gf::Display display;
  ASSERT_TRUE(display.Open(gf::video::VideoKind::Null, {}));
  gf::Resources::SetAssetsRoot(KnownBoardAssets());
  gf::World::Get().Clear();
  MapLoader::MapPlayer.Level = 30;
  MapLoader::MapPlayer.Name = "1-30";
  BuildBoard();
  Run(5);  // the first jewels are in
  auto* j = JewelSpawn::At(3, 3);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->picture->picture, "jewel" + std::to_string(j->type));
  ASSERT_NE(j->render, nullptr);
  EXPECT_NE(j->render->GetComponent<BoardSprite>(), nullptr);
  EXPECT_NE(j->render->GetComponent<JewelAnimator>(), nullptr);
  // Every jewel and cell on the board reaches the renderer (frames are drawn one in a few).
  int most = 0;
  for (int i = 0; i < 8; ++i) {
    Frame();
    most = std::max(most, display.video()->renderer()->lastFrameStats().draws);
  }
  EXPECT_GT(most, board::kRows * board::kCols);
  EXPECT_FALSE(display.SaveScreenshot((std::filesystem::temp_directory_path() / "gemfall_never.png").string()));
  display.Close();
}

// The star show is timing and sounds: it runs headless like the rest of the rules.
class StarShow : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    gf::World::Get().Clear();
    gf::Resources::SetAssetsRoot(KnownBoardAssets());
    MapLoader::MapPlayer.Level = 30;
    MapLoader::MapPlayer.Name = "1-30";
    BuildBoard();
    Frame();
  }
  // Frames until the show is done, noting when each star appeared.
  std::vector<double> Play(starFxController* fx) {
    std::vector<double> shownAt;
    const double start = gf::Time::time;
    for (int i = 0; i < 5 * 60 && !fx->finished(); ++i) {
      Frame();
      while (int(shownAt.size()) < 3 && fx->starFX[shownAt.size()]->activeSelf()) shownAt.push_back(gf::Time::time - start);
    }
    Run(0.4);  // the last star's sound comes 0.3 s after it
    return shownAt;
  }
};

// A show made ahead (the play scene makes one in a quiet frame) sleeps hidden until the win and
// then plays as one made on the spot.
TEST_F(StarShow, StarsComeOneByOneWithASoundEachThenTheFanfare) {
  struct Case {
    int stars;
    const char* fanfare;
    bool madeAhead;
  } cases[] = {{1, "Bravo12", false}, {2, "Bravo12", true}, {3, "Bravo3", false}, {3, "Bravo3", true}};
  for (const Case& c : cases) {
    sounds.clear();
    gf::GameObject* ahead = nullptr;
    if (c.madeAhead) {
      starFxController* before = starFxController::current;
      vfxController::MakeAhead();
      ahead = vfxController::ahead.get();
      ASSERT_TRUE(ahead);
      Run(1);
      EXPECT_FALSE(ahead->activeInHierarchy());
      EXPECT_EQ(starFxController::current, before);  // asleep: not even awake
      EXPECT_EQ(SoundCount("StarMove"), 0);
    }
    vfxController::ShowStarOfThisLevel(c.stars);
    Frame();
    starFxController* fx = starFxController::current;
    ASSERT_TRUE(fx);
    if (c.madeAhead) {
      EXPECT_EQ(fx->gameObject(), ahead);
      EXPECT_EQ(ahead->parent(), nullptr);
      EXPECT_FALSE(vfxController::ahead);  // the next win makes its own
    }
    const std::vector<double> at = Play(fx);
    ASSERT_EQ(int(at.size()), c.stars);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], fx->delay * double(i + 1), 0.05) << c.stars;
    EXPECT_EQ(SoundCount("StarMove"), c.stars);
    EXPECT_EQ(SoundCount(c.fanfare), 1) << c.stars;
    EXPECT_EQ(SoundCount("Bravo3") + SoundCount("Bravo12"), 1) << c.stars;
  }
  // Each show cleared the one before: only the last is left.
  EXPECT_EQ(gf::GameObject::FindGameObjectsWithTag("Effects").size(), 1u);
}

TEST_F(StarShow, TheDownKeyStartsItOver) {
  vfxController::ShowStarOfThisLevel(3);
  Frame();
  starFxController* fx = starFxController::current;
  Run(fx->delay * 2 + 0.05);
  EXPECT_EQ(fx->currentEa, 2);
  gf::Input::KeyPress(gf::Key::Down);
  Frame();
  gf::Input::BeginFrame();
  EXPECT_EQ(fx->currentEa, 0);
  for (gf::GameObject* s : fx->starFX) EXPECT_FALSE(s->activeSelf());
  EXPECT_EQ(Play(fx).size(), 3u);
}

}  // namespace
