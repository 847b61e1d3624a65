/*
 * Exercises the engine's world: scene loads and what outlives them, lookups by name, path and tag,
 * positions through parents, pooled objects and pointer hit tests. The tests advance time with
 * Frames, because a load asked for with LoadScene and a delayed despawn take effect while frames
 * run. SceneTest registers two small scenes, and since "One" builds a singleton, loading it again
 * produces a duplicate. The pool and hit tests build their objects directly, without a scene.
 */
#include "engine_fixture.hpp"

namespace {

class Keeper : public gf::PersistentSingleton<Keeper> {
 public:
  // Counts the awakenings of this one instance. A duplicate has its own counter, so a 1 here after
  // the reload shows that the first was not awakened again.
  int setups = 0;
  void OnSingletonAwake() override { ++setups; }
};

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& w = gf::World::Get();
    // The builder runs at every load of "One", not at registration, so a second load makes another
    // Keeper object beside the surviving one.
    w.RegisterScene("One", [] {
      gf::GameObject::Create("OneObject");
      gf::GameObject::Create("Keeper")->AddComponent<Keeper>();
    });
    w.RegisterScene("Two", [] { gf::GameObject::Create("TwoObject"); });
  }
};

TEST_F(SceneTest, KeptObjectsSurviveALoadAndASecondSingletonDestroysItself) {
  auto& w = gf::World::Get();
  w.LoadSceneNow("One");
  Keeper* first = Keeper::Instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->setups, 1);
  auto* kept = gf::GameObject::Create("KeptRoot");
  gf::GameObject::Create("KeptChild", kept);
  // Called on the root alone: the child is kept through its parent, which the later lookup of
  // KeptChild confirms.
  kept->DontDestroyOnLoad();

  w.LoadScene("Two");
  EXPECT_NE(gf::GameObject::Find("OneObject"), nullptr);  // the load waits for the frame's end
  Frames(1);
  EXPECT_EQ(w.activeScene(), "Two");
  EXPECT_EQ(gf::GameObject::Find("OneObject"), nullptr);
  EXPECT_NE(gf::GameObject::Find("TwoObject"), nullptr);
  EXPECT_NE(gf::GameObject::Find("KeptChild"), nullptr);
  EXPECT_EQ(Keeper::Instance, first);

  w.LoadScene("One");  // builds a second Keeper, which must give way
  Frames(2);
  EXPECT_EQ(Keeper::Instance, first);
  EXPECT_EQ(first->setups, 1);
  int keepers = 0;
  // Comparing Instance alone would not reveal a leftover duplicate object, so the live ones are
  // counted by name.
  for (auto& o : w.objects())
    if (o->name == "Keeper" && !o->destroyed()) ++keepers;
  EXPECT_EQ(keepers, 1);
}

TEST_F(SceneTest, ChildPathsTagsAndDeactivatedLookups) {
  auto* top = gf::GameObject::Create("TopPanel");
  auto* main = gf::GameObject::Create("No_Main", top);
  auto* info = gf::GameObject::Create("Info", main);
  info->tag = "Label";
  EXPECT_EQ(top->FindChild("No_Main/Info"), info);
  EXPECT_EQ(top->FindChild("No_Main/Missing"), nullptr);
  EXPECT_EQ(gf::GameObject::FindWithTag("Label"), info);
  // Deactivating the middle object hides Info from the plain Find, although Info's own flag was
  // not touched.
  main->SetActive(false);
  EXPECT_EQ(gf::GameObject::Find("Info"), nullptr);
  EXPECT_EQ(gf::GameObject::Find("Info", true), info);
  EXPECT_EQ(top->FindChild("No_Main/Info"), info);  // paths reach inactive children
}

TEST_F(SceneTest, WorldPositionFollowsTheParentChain) {
  auto* board = gf::GameObject::Create("Board");
  board->localPosition = {-2.87f, 1, 0};
  board->localScale = {2, 2, 1};
  auto* cell = gf::GameObject::Create("Cell", board);
  cell->localPosition = {3, 4, -0.2f};
  gf::Vec3 p = cell->position();
  // The parent's scale applies before its offset: x is -2.87 + 3 * 2 = 3.13 and y is 1 + 4 * 2 =
  // 9.
  EXPECT_FLOAT_EQ(p.x, -2.87f + 6);
  EXPECT_FLOAT_EQ(p.y, 9);
  // Passing true keeps the world position while the parent is dropped, so p, read beforehand, must
  // still match.
  cell->SetParent(nullptr, true);
  EXPECT_FLOAT_EQ(cell->position().x, p.x);
  EXPECT_FLOAT_EQ(cell->position().y, p.y);
}

struct Marker : gf::Component {};

TEST_F(EngineTest, PooledObjectsComeBackAfterTheirDelayAndAreReused) {
  int built = 0;
  auto prefab = gf::MakePrefab("Effect", [&](gf::GameObject* o) {
    ++built;
    o->AddComponent<Marker>();
  });
  auto& pool = gf::ObjectPool::Get();
  auto* a = pool.Spawn(prefab, nullptr, {1, 2, 0});
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(a->activeSelf());
  pool.Despawn(a, 0.5f);
  // The two checks bracket the delay: the object is still out after 29 frames and back in the pool
  // after 31.
  Frames(29);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool.FreeCount(prefab), 0u);
  Frames(2);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.FreeCount(prefab), 1u);

  auto* b = pool.Spawn(prefab, nullptr, {3, 4, 0});
  EXPECT_EQ(b, a);  // reused, not rebuilt
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(b->localPosition, gf::Vec3(3, 4, 0));
  // The pool's one object is in use as b, so this spawn has to build a second.
  auto* c = pool.Spawn(prefab);
  EXPECT_NE(c, a);
  EXPECT_EQ(built, 2);
}

class HitTest : public EngineTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HitTest, PicksTheTopmostAreaUnderThePointer) {
  auto [w, h] = GetParam();
  gf::Screen::width = w;
  gf::Screen::height = h;
  auto* cam = gf::GameObject::Create("Camera")->AddComponent<gf::Camera>();
  cam->orthographicSize = 8;
  auto* board = gf::GameObject::Create("Board");
  board->localPosition = {-3, -4, 0};
  gf::GameObject* jewel[2] = {};
  for (int x = 0; x < 2; ++x) {
    jewel[x] = gf::GameObject::Create("Jewel", board);
    jewel[x]->localPosition = {float(x), 0, -1};
    jewel[x]->AddComponent<gf::TouchArea2D>();
  }
  auto* cell = gf::GameObject::Create("Cell", board);
  // Shares the second jewel's x and y but has z -0.2 against its -1, so the lower z must win.
  cell->localPosition = {1, 0, -0.2f};
  cell->AddComponent<gf::TouchArea2D>();

  // The centre of the second jewel, as a screen point at this aspect ratio.
  float ppu = h / 16.f;
  // At 540 by 960, ppu is 60, and the jewel at world (-2, -4) lands on screen at (270 - 120, 480 -
  // 240) = (150, 240).
  gf::Vec2 screen{w * 0.5f + (-3 + 1) * ppu, h * 0.5f + (-4) * ppu};
  EXPECT_EQ(gf::TouchArea2D::HitTest(screen), jewel[1]->GetComponent<gf::TouchArea2D>());
  gf::Vec2 first{w * 0.5f + (-3 + 0.2f) * ppu, h * 0.5f + (-4 + 0.3f) * ppu};
  EXPECT_EQ(gf::TouchArea2D::HitTest(first), jewel[0]->GetComponent<gf::TouchArea2D>());
  jewel[1]->GetComponent<gf::TouchArea2D>()->SetEnabled(false);
  EXPECT_EQ(gf::TouchArea2D::HitTest(screen), cell->GetComponent<gf::TouchArea2D>());
  EXPECT_EQ(gf::TouchArea2D::HitTest({0, 0}), nullptr);
  gf::Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({1.5f, -2.5f, 0}));
  EXPECT_NEAR(back.x, 1.5f, 1e-4);
  EXPECT_NEAR(back.y, -2.5f, 1e-4);
}
INSTANTIATE_TEST_SUITE_P(Aspects, HitTest,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(1200, 900)));

}  // namespace
