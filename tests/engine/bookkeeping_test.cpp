// The frame loop's bookkeeping (the remembered "active in hierarchy" state, the lists of
// components with an Update or with timed steps, the destroy sweep) against what the plain
// rules say: walking the parent chain, creation order, destroys at the end of the frame.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.hpp"

namespace {

std::vector<std::string> events;

bool WalkedActive(const gf::GameObject* o) {
  for (; o; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

// Records what its object's subtree looks like at the moment it is switched on or off.
class Watcher : public gf::Component {
 public:
  gf::GameObject* below = nullptr;
  void OnEnable() override { events.push_back(gameObject()->name + ":on below=" + State()); }
  void OnDisable() override { events.push_back(gameObject()->name + ":off below=" + State()); }
  std::string State() const { return below ? (below->activeInHierarchy() ? "1" : "0") : "-"; }
};

struct HierarchyCase {
  const char* name;
  // Acts on root r, child c (of r), grandchild g (of c) and a second root s.
  std::function<void(gf::GameObject* r, gf::GameObject* c, gf::GameObject* g, gf::GameObject* s)> act;
  std::vector<std::string> callbacks;
};
void PrintTo(const HierarchyCase& c, std::ostream* os) { *os << c.name; }

class HierarchyTest : public EngineTest, public ::testing::WithParamInterface<HierarchyCase> {};

TEST_P(HierarchyTest, TheRememberedStateMatchesTheParentChainAndCallbacksSeeItWhole) {
  events.clear();
  auto* r = gf::GameObject::Create("r");
  auto* c = gf::GameObject::Create("c", r);
  auto* g = gf::GameObject::Create("g", c);
  auto* s = gf::GameObject::Create("s");
  c->AddComponent<Watcher>()->below = g;
  g->AddComponent<Watcher>();
  events.clear();

  GetParam().act(r, c, g, s);
  EXPECT_EQ(events, GetParam().callbacks);
  for (auto* o : {r, c, g, s}) EXPECT_EQ(o->activeInHierarchy(), WalkedActive(o)) << o->name;
  Frames(1);  // destroys land here
  for (auto& o : gf::World::Get().objects()) EXPECT_EQ(o->activeInHierarchy(), WalkedActive(o.get())) << o->name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HierarchyTest,
    ::testing::Values(
        HierarchyCase{"RootOff",
                      [](auto* r, auto*, auto*, auto*) { r->SetActive(false); },
                      {"c:off below=0", "g:off below=-"}},
        HierarchyCase{"RootOffThenOn",
                      [](auto* r, auto*, auto*, auto*) { r->SetActive(false); r->SetActive(true); },
                      {"c:off below=0", "g:off below=-", "c:on below=1", "g:on below=-"}},
        HierarchyCase{"UnderAnInactiveParent",
                      [](auto*, auto* c, auto*, auto* s) { s->SetActive(false); c->SetParent(s); },
                      {"c:off below=0", "g:off below=-"}},
        HierarchyCase{"BackUnderAnActiveOne",
                      [](auto* r, auto* c, auto*, auto* s) { s->SetActive(false); c->SetParent(s); c->SetParent(r); },
                      {"c:off below=0", "g:off below=-", "c:on below=1", "g:on below=-"}},
        HierarchyCase{"InactiveChildMoved",
                      [](auto*, auto* c, auto*, auto* s) { c->SetActive(false); s->SetActive(false); c->SetParent(s);
                                                           c->SetActive(true); s->SetActive(true); },
                      {"c:off below=0", "g:off below=-", "c:on below=1", "g:on below=-"}},
        HierarchyCase{"GrandchildOffUnderAnInactiveRoot",
                      [](auto* r, auto*, auto* g, auto*) { r->SetActive(false); g->SetActive(false); r->SetActive(true); },
                      {"c:off below=0", "g:off below=-", "c:on below=0"}},
        HierarchyCase{"DestroyedUnderAnInactiveParent",
                      [](auto*, auto* c, auto* g, auto*) { c->SetActive(false); gf::GameObject::Destroy(g); },
                      {"c:off below=0", "g:off below=-"}},
        HierarchyCase{"ChildMadeUnderAnInactiveRoot",
                      [](auto* r, auto*, auto*, auto*) { r->SetActive(false);
                                                         auto* n = gf::GameObject::Create("n", r);
                                                         events.push_back(n->activeInHierarchy() ? "n:1" : "n:0"); },
                      {"c:off below=0", "g:off below=-", "n:0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts its Starts and Updates.
class Starter : public gf::Component {
 public:
  int starts = 0, updates = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

struct WakeCase {
  const char* name;
  // Holds s back from starting (s sits on o, a child of root r; p is another root).
  std::function<void(gf::GameObject* r, gf::GameObject* o, gf::GameObject* p, Starter* s)> holdBack, release;
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public EngineTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(StartTest, AComponentHeldBackStartsInTheFrameAfterItIsReleased) {
  auto* r = gf::GameObject::Create("r");
  auto* o = gf::GameObject::Create("o", r);
  auto* p = gf::GameObject::Create("p");
  auto* s = o->AddComponent<Starter>();
  GetParam().holdBack(r, o, p, s);
  Frames(3);
  EXPECT_EQ(s->starts, 0);
  GetParam().release(r, o, p, s);
  Frames(1);
  EXPECT_EQ(s->starts, 1);
  EXPECT_EQ(s->updates, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, StartTest,
    ::testing::Values(
        WakeCase{"ParentSwitchedOn", [](auto* r, auto*, auto*, auto*) { r->SetActive(false); },
                 [](auto* r, auto*, auto*, auto*) { r->SetActive(true); }},
        WakeCase{"MovedUnderAnActiveRoot", [](auto* r, auto*, auto*, auto*) { r->SetActive(false); },
                 [](auto*, auto* o, auto* p, auto*) { o->SetParent(p); }},
        WakeCase{"Enabled", [](auto*, auto*, auto*, auto* s) { s->SetEnabled(false); },
                 [](auto*, auto*, auto*, auto* s) { s->SetEnabled(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A timed step that starts others while the frame resumes steps.
class Stepper : public gf::Component {
 public:
  std::string id;
  std::function<void()> onWake, onDestroy;
  explicit Stepper(std::string i) : id(std::move(i)) {}
  void Update() override { events.push_back(id + ":Update"); }
  void OnDestroy() override {
    if (onDestroy) onDestroy();
  }
  gf::Routine Wake(gf::detail::WaitAwaiter wait) {
    co_await std::move(wait);
    events.push_back(id + ":wake f" + std::to_string(gf::Time::frameCount));
    if (onWake) onWake();
  }
  gf::Routine Wake2(gf::detail::WaitAwaiter one, gf::detail::WaitAwaiter two) {
    co_await std::move(one);
    co_await std::move(two);
    events.push_back(id + ":wake2 f" + std::to_string(gf::Time::frameCount));
  }
};

// Only OnEnable, no Update: the loop drops it, yet one made before an updating one never
// shifts the order of the others.
class Quiet : public gf::Component {};

TEST_F(EngineTest, StepsStartedDuringAResumePassKeepCreationOrder) {
  events.clear();
  auto* early = gf::GameObject::Create("early")->AddComponent<Stepper>("early");
  auto* first = gf::GameObject::Create("first")->AddComponent<Stepper>("first");
  gf::GameObject::Create("quiet")->AddComponent<Quiet>();
  auto* late = gf::GameObject::Create("late")->AddComponent<Stepper>("late");
  Frames(1);
  events.clear();

  // At the end of the frame "first" wakes and starts end-of-frame steps on an older component,
  // a newer one and one it makes itself, and one of its own for the next frame's end. The newer
  // one is reached in this same pass; the older one was passed already and the brand-new one
  // joins the next pass, all in creation order.
  first->StartCoroutine(first->Wake(gf::EndOfFrame()));
  first->onWake = [&] {
    early->StartCoroutine(early->Wake(gf::EndOfFrame()));
    late->StartCoroutine(late->Wake(gf::EndOfFrame()));
    auto* made = gf::GameObject::Create("made")->AddComponent<Stepper>("made");
    made->StartCoroutine(made->Wake(gf::EndOfFrame()));
    first->StartCoroutine(first->Wake2(gf::NextFrame(), gf::EndOfFrame()));
  };
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"early:Update", "first:Update", "late:Update", "first:wake f2",
                                              "late:wake f2", "early:Update", "first:Update", "late:Update",
                                              "made:Update", "early:wake f3", "first:wake2 f3",
                                              "made:wake f3"}));
}

// An Update that switches objects on or off: an older component switched on waits for the next
// frame (the pass is past it), a newer one runs in this pass, one switched off at once does not.
class Switcher : public gf::Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    events.push_back(gameObject()->name + ":Update");
    if (onUpdate) onUpdate();
  }
};

TEST_F(EngineTest, ObjectsSwitchedOnDuringTheUpdatePassKeepCreationOrder) {
  events.clear();
  auto* older = gf::GameObject::Create("older");
  older->AddComponent<Switcher>();
  auto* mid = gf::GameObject::Create("mid");
  auto* sw = mid->AddComponent<Switcher>();
  auto* newer = gf::GameObject::Create("newer");
  newer->AddComponent<Switcher>();
  auto* flicker = gf::GameObject::Create("flicker");
  flicker->AddComponent<Switcher>();
  Frames(1);
  for (auto* o : {older, newer, flicker}) o->SetActive(false);
  Frames(1);  // the update list lets the switched-off ones go
  events.clear();

  bool once = true;
  sw->onUpdate = [&] {
    if (!std::exchange(once, false)) return;
    older->SetActive(true);
    newer->SetActive(true);
    flicker->SetActive(true);
    flicker->SetActive(false);
  };
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"mid:Update", "newer:Update", "older:Update", "mid:Update",
                                              "newer:Update"}));
}

// Parts built in a later frame in a place kept for them run, and are found, where they would
// have been had they been built when the place was kept; built mid-pass, they start next frame.
TEST_F(EngineTest, PartsBuiltLaterInAKeptPlaceTakeThatPlacesOrder) {
  events.clear();
  auto& w = gf::World::Get();
  auto* first = gf::GameObject::Create("first");
  auto* sw = first->AddComponent<Switcher>();
  gf::World::OrderPlace place = w.KeepPlace();
  gf::GameObject::Create("last")->AddComponent<Switcher>();
  Frames(1);
  events.clear();
  bool once = true;
  sw->onUpdate = [&] {
    if (!std::exchange(once, false)) return;
    w.BuildInPlace(place, [] {
      auto* a = gf::GameObject::Create("placedA");
      a->AddComponent<Switcher>();
      gf::GameObject::Create("placedB", a)->AddComponent<Switcher>();
    });
    gf::GameObject::Create("after")->AddComponent<Switcher>();  // outside the place: at the end
  };
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"first:Update", "last:Update", "first:Update", "placedA:Update",
                                              "placedB:Update", "last:Update", "after:Update"}));
  std::vector<std::string> found;
  for (const auto& o : w.objects()) found.push_back(o->name);
  EXPECT_EQ(found, (std::vector<std::string>{"first", "placedA", "placedB", "last", "after"}));
}

TEST_F(EngineTest, DestroysAskedDuringTheFrameLandAtItsEndEvenInChains) {
  events.clear();
  auto* a = gf::GameObject::Create("a")->AddComponent<Stepper>("a");
  auto* b = gf::GameObject::Create("b")->AddComponent<Stepper>("b");
  auto* c = gf::GameObject::Create("c")->AddComponent<Stepper>("c");
  auto* d = gf::GameObject::Create("d")->AddComponent<Stepper>("d");
  auto* e = gf::GameObject::Create("e")->AddComponent<Stepper>("e");
  b->onDestroy = [e] { gf::GameObject::Destroy(e->gameObject()); };
  Frames(1);
  events.clear();

  // a's step destroys b's object (whose end takes e along in the same frame) and c's
  // component; d goes half a second later.
  a->StartCoroutine(a->Wake(gf::NextFrame()));
  a->onWake = [&] {
    gf::GameObject::Destroy(b->gameObject());
    gf::GameObject::Destroy(c);
    gf::GameObject::Destroy(d->gameObject(), 0.5f);
  };
  gf::Weak<gf::GameObject> bo = b->gameObject(), dobj = d->gameObject(), eo = e->gameObject();
  gf::Weak<Stepper> cw = c;
  Frames(2);
  EXPECT_FALSE(bo);
  EXPECT_FALSE(eo);
  EXPECT_FALSE(cw);
  EXPECT_TRUE(dobj);
  EXPECT_EQ(events, (std::vector<std::string>{"a:Update", "b:Update", "c:Update", "d:Update", "e:Update",
                                              "a:wake f2", "a:Update", "d:Update"}));
  Frames(30);
  EXPECT_FALSE(dobj);
  EXPECT_EQ(gf::World::Get().objectCount(), 2u);  // a's, and c's that lost its component
}

}  // namespace
