/*
 * Runs the engine's frame loop in fixed 1/60 s steps and checks when lifecycle callbacks,
 * coroutine steps, waits, destroys and input events take effect. Small components leave evidence,
 * either as text in a shared event list or as counts, and the tests compare it after stepping a
 * known number of frames. Timed waits are checked one frame before and one frame after the
 * computed end, so rounding on the exact frame cannot decide the result.
 */
#include <string>
#include <vector>

#include "engine_fixture.hpp"

namespace {

// One list for all Recorders, so the interleaving between components shows as well as the order
// within one.
std::vector<std::string> events;

class Recorder : public gf::Component {
 public:
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void Awake() override { events.push_back(id + ":Awake"); }
  void OnEnable() override { events.push_back(id + ":OnEnable"); }
  void Start() override {
    events.push_back(id + ":Start");
    // The coroutine runs up to its first wait inside this call, so step0 is logged straight after
    // Start and before any Update.
    StartCoroutine(Steps());
  }
  void Update() override { events.push_back(id + ":Update"); }
  void OnDisable() override { events.push_back(id + ":OnDisable"); }
  void OnDestroy() override { events.push_back(id + ":OnDestroy"); }
  gf::Routine Steps() {
    events.push_back(id + ":step0");
    co_await gf::NextFrame();
    events.push_back(id + ":step1");
    co_await gf::EndOfFrame();
    events.push_back(id + ":endOfFrame");
  }
};

class FrameOrderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base reset, so the list starts empty whatever an earlier test or the reset
    // itself logged.
    events.clear();
  }
};

TEST_F(FrameOrderTest, LifecycleUpdatesAndStepsRunInFrameOrder) {
  auto& world = gf::World::Get();
  world.render = [] { events.push_back("render"); };
  auto* a = gf::GameObject::Create("a");
  a->AddComponent<Recorder>("A");
  a->AddComponent<Recorder>("B");
  EXPECT_EQ(events, (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
  events.clear();

  Frames(1);  // Starts before the first Update; a step runs at once up to its first wait.
  EXPECT_EQ(events, (std::vector<std::string>{"A:Start", "A:step0", "B:Start", "B:step0", "A:Update", "B:Update",
                                              "render"}));
  events.clear();

  Frames(1);  // Updates, then resumed steps, then render, then end-of-frame waits.
  EXPECT_EQ(events, (std::vector<std::string>{"A:Update", "B:Update", "A:step1", "B:step1", "render",
                                              "A:endOfFrame", "B:endOfFrame"}));
  events.clear();

  gf::GameObject::Destroy(a);
  EXPECT_FALSE(events.size());  // destroys wait for the end of the frame
  Frames(1);
  // No Update is logged: an object marked for destruction gets none in its last frame, though
  // OnDisable and OnDestroy come only after render.
  EXPECT_EQ(events, (std::vector<std::string>{"render", "A:OnDisable", "A:OnDestroy", "B:OnDisable",
                                              "B:OnDestroy"}));
  world.render = nullptr;
}

TEST_F(FrameOrderTest, AComponentAddedToAnInactiveObjectWaitsForActivation) {
  auto* o = gf::GameObject::Create("o");
  o->SetActive(false);
  o->AddComponent<Recorder>("C");
  Frames(2);
  EXPECT_TRUE(events.empty());
  o->SetActive(true);
  // Awake and OnEnable run inside SetActive itself, before another frame is stepped; Start still
  // waits for the next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"C:Awake", "C:OnEnable"}));
  Frames(1);
  EXPECT_EQ(events.back(), "C:Update");
}

class Waiter : public gf::Component {
 public:
  std::vector<int64_t> frames;
  double gameWait = 0, realWait = 0;
  bool gameDone = false, realDone = false;
  gf::Routine OneFrame() {
    frames.push_back(gf::Time::frameCount);
    co_await gf::NextFrame();
    frames.push_back(gf::Time::frameCount);
  }
  gf::Routine Game() {
    co_await gf::Seconds(gameWait);
    gameDone = true;
  }
  gf::Routine Real() {
    co_await gf::RealSeconds(realWait);
    realDone = true;
  }
};

TEST_F(EngineTest, NextFrameResumesExactlyOneFrameLater) {
  auto* w = gf::GameObject::Create("w")->AddComponent<Waiter>();
  Frames(3);
  // The first part runs here, between frames, and records the count of the last finished frame: 3
  // now, then 4 after the next frame.
  w->StartCoroutine(w->OneFrame());
  Frames(1);
  ASSERT_EQ(w->frames.size(), 2u);
  EXPECT_EQ(w->frames[1] - w->frames[0], 1);
}

TEST_F(EngineTest, GameSecondsStopAtTimeScaleZeroWhileRealSecondsRunOn) {
  auto* w = gf::GameObject::Create("w")->AddComponent<Waiter>();
  // Both waits are read when their coroutines start, so they must be set before StartCoroutine.
  w->gameWait = 0.5;
  w->realWait = 0.5;
  gf::Time::timeScale = 0;
  w->StartCoroutine(w->Game());
  w->StartCoroutine(w->Real());
  Frames(60);  // a full real second
  EXPECT_TRUE(w->realDone);
  EXPECT_FALSE(w->gameDone);
  EXPECT_DOUBLE_EQ(gf::Time::time, 0.0);
  EXPECT_NEAR(gf::Time::realtimeSinceStartup, 1.0, 1e-4);

  gf::Time::timeScale = 1;
  // Half a second is 30 frames of game time: 29 give about 0.483 s, and two more give about 0.517
  // s. The 60 frames at scale zero added nothing.
  Frames(29);
  EXPECT_FALSE(w->gameDone);
  Frames(2);
  EXPECT_TRUE(w->gameDone);
}

TEST_F(EngineTest, HalfTimeScaleDoublesTheFramesOfAGameWait) {
  auto* w = gf::GameObject::Create("w")->AddComponent<Waiter>();
  w->gameWait = 0.25;
  gf::Time::timeScale = 0.5f;
  w->StartCoroutine(w->Game());
  // Each frame adds only 1/120 s of game time, so 0.25 s takes 30 frames instead of 15.
  Frames(29);
  EXPECT_FALSE(w->gameDone);
  Frames(2);
  EXPECT_TRUE(w->gameDone);
}

TEST_F(EngineTest, AStallIsCappedAndSmoothedTimeFollowsTheStep) {
  Frames(10);
  EXPECT_FLOAT_EQ(gf::Time::smoothDeltaTime, float(kStep));
  // The five-second step is cut to kMaxDelta, and the smoothed value moves only part of the way
  // there, so it ends strictly between the two.
  gf::World::Get().RunFrame(5.0);
  EXPECT_FLOAT_EQ(gf::Time::unscaledDeltaTime, gf::Time::kMaxDelta);
  EXPECT_GT(gf::Time::smoothDeltaTime, float(kStep));
  EXPECT_LT(gf::Time::smoothDeltaTime, gf::Time::kMaxDelta);
}

// Kept outside the component so the counts can be read after it is destroyed. It must outlive the
// coroutines, because Guard writes to it when their frames are freed.
struct Probe {
  int steps = 0;
  int destructed = 0;
};

class Ticker : public gf::Component {
 public:
  Probe* probe = nullptr;
  // A local of a coroutine that never finishes by itself, so its destructor runs only when the
  // coroutine's frame is freed. It takes the probe pointer as the body starts, so probe must be
  // set first.
  struct Guard {
    Probe* p;
    ~Guard() { ++p->destructed; }
  };
  gf::Routine Inner() {
    Guard g{probe};
    for (;;) {
      co_await gf::NextFrame();
      ++probe->steps;
    }
  }
  // Awaiting Inner nests one coroutine frame in another, each with its own Guard, so freeing the
  // whole chain counts two.
  gf::Routine Outer() {
    Guard g{probe};
    co_await Inner();
  }
};

class StepOwnerTest : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StepOwnerTest, AStepDiesWithItsOwnerWithoutResuming) {
  bool destroy = GetParam();
  Probe probe;
  auto* root = gf::GameObject::Create("root");
  auto* child = gf::GameObject::Create("child", root);
  auto* t = child->AddComponent<Ticker>();
  t->probe = &probe;
  t->StartCoroutine(t->Outer());
  Frames(3);
  EXPECT_EQ(probe.steps, 3);
  if (destroy) {
    gf::GameObject::Destroy(root);
  } else {
    root->SetActive(false);  // deactivating a parent deactivates the owner
  }
  Frames(5);
  // Destroy leaves the step one more resume in the coming frame, making 4; deactivation stops it
  // at once, leaving 3.
  EXPECT_EQ(probe.steps, 3 + (destroy ? 1 : 0));  // a destroy lands at the end of its frame
  EXPECT_EQ(probe.destructed, 2);                 // both nested frames are freed
  if (!destroy) {
    root->SetActive(true);
    Frames(2);
    EXPECT_EQ(probe.steps, 3);  // a stopped step does not come back
  }
}
INSTANTIATE_TEST_SUITE_P(DestroyOrDeactivate, StepOwnerTest, ::testing::Bool());

TEST_F(EngineTest, StopCoroutineAndWeakReferences) {
  Probe probe;
  auto* o = gf::GameObject::Create("o");
  auto* t = o->AddComponent<Ticker>();
  t->probe = &probe;
  gf::RoutineTask* task = t->StartCoroutine(t->Inner());
  ASSERT_TRUE(t->IsRunning(task));
  Frames(2);
  t->StopCoroutine(task);
  EXPECT_FALSE(t->IsRunning(task));
  Frames(2);
  EXPECT_EQ(probe.steps, 2);
  // Inner was started directly, without Outer around it, so a single Guard is freed.
  EXPECT_EQ(probe.destructed, 1);

  gf::Weak<Ticker> weak(t);
  gf::Weak<gf::GameObject> weakObj(o);
  EXPECT_EQ(weak.get(), t);
  gf::GameObject::Destroy(o, 0.5f);
  // The delay is 30 frames long: the object is still there after 29 and gone after 31. From then
  // on only the weak references may be used, as o and t dangle.
  Frames(29);
  EXPECT_TRUE(weakObj);
  Frames(2);
  EXPECT_FALSE(weakObj);
  EXPECT_FALSE(weak);
}

}  // namespace

namespace {

// Adds each query's true or false as 1 or 0, so a total is the number of frames in which the event
// was seen.
class PressCounter : public gf::Component {
 public:
  int downs = 0, ups = 0, escapes = 0;
  void Update() override {
    downs += gf::Input::GetMouseButtonDown();
    ups += gf::Input::GetMouseButtonUp();
    escapes += gf::Input::GetKeyDown(gf::Key::Escape);
  }
};

TEST_F(EngineTest, EventsFedBetweenFramesCountInOneFrameOnly) {
  auto* c = gf::GameObject::Create("c")->AddComponent<PressCounter>();
  Frames(1);
  gf::Input::PointerPress({10, 10});
  gf::Input::KeyPress(gf::Key::Escape);
  // Three frames, so a press that was not cleared after its first frame would count 3 instead of
  // 1.
  Frames(3);
  EXPECT_EQ(c->downs, 1);
  EXPECT_EQ(c->escapes, 1);
  EXPECT_TRUE(gf::Input::GetMouseButton());  // still held until released
  gf::Input::PointerRelease({10, 10});
  Frames(2);
  EXPECT_EQ(c->ups, 1);
  EXPECT_FALSE(gf::Input::GetMouseButton());
}

}  // namespace
