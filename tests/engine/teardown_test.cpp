// Leaving a scene: its objects' OnDisable and OnDestroy run in the load step, in a fixed order,
// before the next scene is built and with nothing of the old scene left to find; their memory
// is given back a bounded slice a frame afterwards, and all of it at once when the world is
// cleared. An object destroyed within a scene is freed at its frame's end, as before; of many
// destroyed in one frame, a slice is, and the rest afterwards.
#include <string>
#include <vector>

#include "engine_fixture.hpp"

namespace {

std::vector<std::string> teardownEvents;
int partsHeld = 0;  // parts whose memory is not yet given back

class TornPart : public gf::Component {
 public:
  TornPart() { ++partsHeld; }
  ~TornPart() override { --partsHeld; }
  void OnDisable() override { teardownEvents.push_back(gameObject()->name + ":off"); }
  void OnDestroy() override { teardownEvents.push_back(gameObject()->name + ":gone"); }
};

// A scene of `roots` roots, each with two children of its own and a part on every object.
void BuildTornScene(const std::string& prefix, int roots) {
  for (int r = 0; r < roots; ++r) {
    auto* root = gf::GameObject::Create(prefix + std::to_string(r));
    root->AddComponent<TornPart>();
    for (int c = 0; c < 2; ++c)
      gf::GameObject::Create(prefix + std::to_string(r) + "." + std::to_string(c), root)->AddComponent<TornPart>();
  }
}

class TeardownTest : public EngineTest {
 protected:
  // Runs frames until every part is freed, each frame freeing some and at most a slice;
  // returns how many frames that took.
  static int FreeInSlices() {
    int frames = 0;
    while (partsHeld > 0 && frames < 100) {
      const int before = partsHeld;
      Frames(1);
      ++frames;
      // An object and its part count two.
      EXPECT_LE(size_t(before - partsHeld) * 2, gf::World::kFreesPerFrame);
      EXPECT_GT(before, partsHeld);
    }
    EXPECT_EQ(partsHeld, 0);
    return frames;
  }
  void SetUp() override {
    EngineTest::SetUp();
    teardownEvents.clear();
    partsHeld = 0;
    auto& w = gf::World::Get();
    w.RegisterScene("Small", [] { BuildTornScene("s", 1); });
    // Big enough to take several frames to free.
    w.RegisterScene("Big", [] { BuildTornScene("b", 100); });
    w.RegisterScene("Empty", [] {
      // What the new scene's builder finds of the old one.
      teardownEvents.push_back("build: " + std::to_string(gf::World::Get().objectCount()) + " objects, " +
                       (gf::GameObject::Find("s0") || gf::GameObject::Find("b0") ? "old found" : "none old"));
    });
  }
  void TearDown() override {
    EngineTest::TearDown();
    EXPECT_EQ(partsHeld, 0);  // the world's reset frees whatever was still buried
  }
};

TEST_F(TeardownTest, CallbacksRunInTheLoadStepChildrenFirstBeforeTheNextSceneIsBuilt) {
  auto& w = gf::World::Get();
  w.LoadSceneNow("Small");
  gf::GameObject* kept = gf::GameObject::Create("kept");
  kept->AddComponent<TornPart>();
  kept->DontDestroyOnLoad();
  Frames(1);
  ASSERT_EQ(partsHeld, 4);
  w.LoadScene("Empty");
  Frames(1);
  EXPECT_EQ(teardownEvents, (std::vector<std::string>{"s0.0:off", "s0.0:gone", "s0.1:off", "s0.1:gone", "s0:off", "s0:gone",
                                              "build: 1 objects, none old"}));
  EXPECT_EQ(w.objectCount(), 1u);
  EXPECT_EQ(w.buriedCount(), 3u);  // freed from the next frame on
  EXPECT_EQ(partsHeld, 4);
  Frames(1);
  EXPECT_EQ(w.buriedCount(), 0u);
  EXPECT_EQ(partsHeld, 1);  // the kept one's
  // An object destroyed within a scene is freed at the end of its frame, as ever.
  gf::GameObject::Destroy(kept);
  Frames(1);
  EXPECT_EQ(partsHeld, 0);
  EXPECT_EQ(w.buriedCount(), 0u);
}

TEST_F(TeardownTest, AScenesMemoryGoesBackABoundedSliceAFrame) {
  auto& w = gf::World::Get();
  w.LoadSceneNow("Big");
  Frames(1);
  ASSERT_EQ(partsHeld, 300);
  w.LoadScene("Empty");
  Frames(1);
  EXPECT_EQ(teardownEvents.size(), 601u);  // every part's OnDisable and OnDestroy, then the build
  EXPECT_EQ(teardownEvents.back(), "build: 0 objects, none old");
  EXPECT_EQ(partsHeld, 300);
  EXPECT_GT(FreeInSlices(), 1);
  EXPECT_EQ(w.buriedCount(), 0u);
}

// A frame that destroys many objects within a scene (a whole board of jewels) frees a slice at
// its end and the rest over the next frames; their callbacks all run at once, as ever.
TEST_F(TeardownTest, ManyObjectsDestroyedInOneFrameGoBackASliceAFrame) {
  auto& w = gf::World::Get();
  w.LoadSceneNow("Empty");
  std::vector<gf::GameObject*> made;
  for (int i = 0; i < 100; ++i) {
    made.push_back(gf::GameObject::Create("j" + std::to_string(i)));
    made.back()->AddComponent<TornPart>();
  }
  Frames(1);
  ASSERT_EQ(partsHeld, 100);
  teardownEvents.clear();
  for (gf::GameObject* o : made) gf::GameObject::Destroy(o);
  Frames(1);
  EXPECT_EQ(teardownEvents.size(), 200u);
  EXPECT_EQ(gf::GameObject::Find("j99"), nullptr);
  EXPECT_EQ(size_t(100 - partsHeld) * 2, gf::World::kFreesPerFrame);
  EXPECT_GT(FreeInSlices(), 1);
  EXPECT_EQ(w.buriedCount(), 0u);
}

// Frames that start many parts (a new scene's first frames) put the freeing off, but never for
// more than a few frames in a row.
TEST_F(TeardownTest, BusyFramesPutTheFreeingOffForAFewFramesAtMost) {
  auto& w = gf::World::Get();
  w.LoadSceneNow("Big");
  w.LoadScene("Empty");
  Frames(1);
  const int buried = partsHeld;
  std::vector<int> freed;  // parts freed in each busy frame
  for (int f = 0; f < gf::World::kMostFramesPutOff + 2; ++f) {
    const int before = partsHeld;
    for (size_t i = 0; i < gf::World::kBusyParts; ++i) gf::GameObject::Create("busy")->AddComponent<TornPart>();
    Frames(1);
    freed.push_back(before + int(gf::World::kBusyParts) - partsHeld);
  }
  std::vector<int> expected(size_t(gf::World::kMostFramesPutOff) + 2, 0);
  expected[size_t(gf::World::kMostFramesPutOff)] = int(gf::World::kFreesPerFrame / 2);
  EXPECT_EQ(freed, expected);
  Frames(1);  // a quiet frame frees again
  EXPECT_EQ(partsHeld, buried - int(gf::World::kFreesPerFrame) + int(gf::World::kBusyParts) * (gf::World::kMostFramesPutOff + 2));
}

// Another load, or the world cleared (the way out of a game), while a scene is still being
// freed: nothing is lost or freed twice.
TEST_F(TeardownTest, ASecondLoadOrAClearMidSliceStillFreesEverything) {
  auto& w = gf::World::Get();
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "cleared" : "loaded again");
    w.Clear();
    ASSERT_EQ(partsHeld, 0);
    w.LoadSceneNow("Big");
    w.LoadScene("Small");
    Frames(2);  // Big's parts partly freed
    ASSERT_GT(partsHeld, 3);
    ASSERT_LT(partsHeld, 300);
    w.LoadScene("Big");  // Small's go on top of what is left of the first Big
    Frames(1);
    EXPECT_EQ(gf::GameObject::Find("s0"), nullptr);
    if (clear) {
      w.Clear();
      EXPECT_EQ(partsHeld, 0);
      EXPECT_EQ(w.buriedCount(), 0u);
      continue;
    }
    w.LoadScene("Empty");
    Frames(60);
    EXPECT_EQ(partsHeld, 0);
    EXPECT_EQ(w.buriedCount(), 0u);
  }
}

// A part whose OnDestroy makes a new object, destroys a kept one or asks for another load while
// the scene is torn down: the new object goes with the old scene, the kept one goes too, and the
// asked-for load follows at the next frame's end.
class TornMeddler : public gf::Component {
 public:
  gf::GameObject* keptVictim = nullptr;
  void OnDestroy() override {
    teardownEvents.push_back("meddler:gone");
    gf::GameObject::Create("late")->AddComponent<TornPart>();
    gf::GameObject::Destroy(keptVictim);
    gf::World::Get().LoadScene("Small");
  }
};

TEST_F(TeardownTest, CallbacksThatMakeDestroyOrLoadDuringTheTeardown) {
  auto& w = gf::World::Get();
  w.LoadSceneNow("Empty");
  teardownEvents.clear();
  gf::GameObject* victim = gf::GameObject::Create("victim");
  victim->AddComponent<TornPart>();
  victim->DontDestroyOnLoad();
  gf::Weak<gf::GameObject> victimRef = victim;
  gf::GameObject::Create("meddler")->AddComponent<TornMeddler>()->keptVictim = victim;
  w.LoadScene("Empty");
  Frames(1);
  EXPECT_EQ(teardownEvents, (std::vector<std::string>{"meddler:gone", "late:off", "late:gone", "build: 1 objects, none old"}));
  EXPECT_TRUE(victimRef);  // kept objects are swept with the frame's destroys, the next frame
  EXPECT_EQ(w.activeScene(), "Empty");
  EXPECT_EQ(w.pendingScene(), "Small");
  Frames(1);
  EXPECT_FALSE(victimRef);
  EXPECT_EQ(w.activeScene(), "Small");
  EXPECT_NE(gf::GameObject::Find("s0"), nullptr);
  Frames(3);
  EXPECT_EQ(partsHeld, 3);  // Small's own
}

}  // namespace
