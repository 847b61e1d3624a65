/*
 * Tests the easing curves on their own, then tweens and sequences driven by a world stepped at
 * 1/60 s. The tweens write into captured variables, object transforms or component fields, and the
 * tests step frames and look at those values at chosen moments. Handlers append to a log or bump a
 * counter, which shows their order and whether they ran at all. Durations and waits are picked so
 * that each check falls clearly before, inside or after a tween's span.
 */
#include "engine/tween.hpp"

#include <string>
#include <vector>

#include "ui_fixture.hpp"

using gf::Ease;
using gf::Tween;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number up to and including InOutExpo, so a curve placed after it would not
  // be covered.
  for (int i = 0; i <= static_cast<int>(Ease::InOutExpo); ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_NEAR(gf::Evaluate(e, 0), 0, 1e-5) << i;
    EXPECT_NEAR(gf::Evaluate(e, 1), 1, 1e-5) << i;
    // A curve that reaches 1 merely through a special case at t = 1 would pass the line above but
    // fail here.
    EXPECT_NEAR(gf::Evaluate(e, 0.9999f), 1, 0.02) << "no jump at the end, curve " << i;
  }
}

TEST(Easing, ShapesInBetween) {
  // The value must lie in lo to hi. Where the two are equal the result is exact: InOutQuad at 0.25
  // is 2 * 0.25 * 0.25 = 0.125.
  struct Case { Ease e; float t; float lo, hi; };
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f, 0.125f},
      {Ease::OutBack, 0.7f, 1.01f, 1.2f},    // overshoots past the end
      {Ease::InBack, 0.2f, -0.2f, -0.01f},   // dips before the start
      {Ease::OutBounce, 0.5f, 0.7f, 0.8f},
      {Ease::InBounce, 0.5f, 0.2f, 0.3f},
  };
  for (const auto& c : cases) {
    float v = gf::Evaluate(c.e, c.t);
    EXPECT_GE(v, c.lo - 1e-4f) << static_cast<int>(c.e);
    EXPECT_LE(v, c.hi + 1e-4f) << static_cast<int>(c.e);
  }
}

class TweenTest : public UiTest {};

TEST_F(TweenTest, DelayHandlersAndValuesFollowTheGameClock) {
  std::vector<std::string> log;
  // Lies outside the tween's range of 10 to 20, so a value still at -1 proves that the setter has
  // not been called.
  float v = -1;
  // The handlers log the frame number: game time times 60, with 0.5 added so that the cut to int
  // rounds. A time of 0.5 s gives 30.
  auto t = Tween::Value(10, 20, 1.0f, [&](float x) { v = x; })
               ->SetEase(Ease::Linear)
               ->SetDelay(0.5f)
               ->OnStart([&] { log.push_back("start@" + std::to_string(int(gf::Time::time * 60 + 0.5))); })
               ->OnComplete([&] { log.push_back("done@" + std::to_string(int(gf::Time::time * 60 + 0.5))); });
  RunFor(0.4);  // made before the first frame: plays from it
  EXPECT_EQ(v, -1) << "nothing happens during the delay";
  EXPECT_TRUE(log.empty());
  RunFor(0.6);  // 1.0 s: half-way
  EXPECT_NEAR(v, 15, 0.3);
  ASSERT_EQ(log.size(), 1u);
  // Brings the total to 1.6 s, past the 0.5 s delay plus the 1 s duration.
  RunFor(0.6);
  EXPECT_EQ(v, 20);
  EXPECT_TRUE(t->isComplete());
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "start@30");  // 0.5 s of play: frame 30
  EXPECT_EQ(log[1], "done@90");
  // A finished tween leaves the active list even though the test still holds t.
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTweensButNotRealOnes) {
  float game = 0, real = 0;
  Tween::Value(0, 1, 1, [&](float x) { game = x; })->SetEase(Ease::Linear);
  Tween::Value(0, 1, 1, [&](float x) { real = x; })->SetEase(Ease::Linear)->SetRealTime();
  RunFor(0.25);
  gf::Time::timeScale = 0;
  // Taken after a quarter second of play, so the check below compares with a tween stopped
  // part-way.
  float held = game;
  RunFor(2);
  EXPECT_EQ(game, held);
  EXPECT_EQ(real, 1);
  gf::Time::timeScale = 1;
  // The game tween still has about 0.75 s to go when the clock starts again, so one more second
  // finishes it.
  RunFor(1);
  EXPECT_EQ(game, 1);
}

TEST_F(TweenTest, SequenceRunsPartsInOrderWithIntervalsAndCallbacks) {
  auto* o = gf::GameObject::Create("hint");
  o->localScale = {1, 0, 1};
  std::vector<std::string> log;
  auto s = gf::Sequence::Create();
  // The parts lie end to end: growing from 0 to 0.3 s, waiting until 2.3 s, the callback, then
  // shrinking until 2.5 s. Join starts the move together with the part appended before it, so it
  // adds no time.
  s->Append(Tween::ScaleYTo(o, 1, 0.3f)->SetEase(Ease::OutBack)->OnComplete([&] { log.push_back("shown"); }))
      ->AppendInterval(2)
      ->AppendCallback([&] { log.push_back("wait over"); })
      ->Append(Tween::ScaleYTo(o, 0, 0.2f)->SetEase(Ease::InBack))
      ->Join(Tween::MoveTo(o, {0, 5, 0}, 0.2f))
      ->OnComplete([&] { log.push_back("hidden"); o->SetActive(false); });
  Frames(1);
  RunFor(0.2);
  EXPECT_GT(o->localScale.y, 0.5f);
  RunFor(0.5);
  EXPECT_EQ(o->localScale.y, 1);
  EXPECT_EQ(log, std::vector<std::string>{"shown"});
  RunFor(1.7);  // 2.4 s in: shrinking and moving together
  EXPECT_EQ(log.size(), 2u);
  EXPECT_LT(o->position().y, 5);
  // About 2.7 s in, past the end at 2.5 s, so the sequence's own OnComplete has run after its
  // parts.
  RunFor(0.3);
  EXPECT_EQ((std::vector<std::string>{"shown", "wait over", "hidden"}), log);
  EXPECT_EQ(o->localScale.y, 0);
  EXPECT_EQ(o->localPosition, (gf::Vec3{0, 5, 0}));
  EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(s->isComplete());
}

TEST_F(TweenTest, ToTweenReadsItsStartWhenTheDelayEnds) {
  auto* o = gf::GameObject::Create("x");
  Tween::MoveTo(o, {10, 0, 0}, 1)->SetEase(Ease::Linear)->SetDelay(1);
  Frames(1);
  RunFor(0.5);
  o->localPosition = {8, 0, 0};  // moved by someone else before the tween begins
  RunFor(1.0);
  // Half a second after the delay the tween is half-way from 8 to 10, which is 9. A start read
  // when the tween was made would give 5, half-way from 0 to 10.
  EXPECT_NEAR(o->localPosition.x, 9, 0.1);
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweenWithoutHandlers) {
  auto* o = gf::GameObject::Create("gone");
  // Shared by the complete, kill and sequence callbacks, so a final 0 shows that none of them ran.
  int calls = 0;
  Tween::ScaleTo(o, 3, 1)->OnComplete([&] { ++calls; })->OnKill([&] { ++calls; });
  auto s = gf::Sequence::Create();
  s->Append(Tween::RotateTo(o, 90, 0.5f))->AppendCallback([&] { ++calls; });
  RunFor(0.2);
  gf::GameObject::Destroy(o);
  // Long enough for both the 1 s tween and the 0.5 s sequence to have ended had they kept running.
  RunFor(1.5);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s->isActive());
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsAndCompleteKillJumpsToTheEnd) {
  auto* o = gf::GameObject::Create("k");
  std::vector<std::string> log;
  Tween::ScaleTo(o, 2, 1)->OnComplete([&] { log.push_back("a done"); })->OnKill([&] { log.push_back("a end"); });
  Tween::MoveTo(o, {4, 0, 0}, 1)->OnComplete([&] { log.push_back("b done"); });
  RunFor(0.3);
  EXPECT_TRUE(Tween::IsTweening(o));
  // Passing true moves the tweens to their end values and runs OnComplete before OnKill. The
  // return value is the number of tweens killed.
  EXPECT_EQ(Tween::KillTweensOf(o, true), 2);
  EXPECT_EQ(o->localScale, (gf::Vec3{2, 2, 2}));
  EXPECT_EQ(o->localPosition.x, 4);
  EXPECT_EQ((std::vector<std::string>{"a done", "a end", "b done"}), log);

  float v = 0;
  auto t = Tween::Value(0, 1, 1, [&](float x) { v = x; });
  RunFor(0.3);
  float at = v;
  // Without the completing argument the value stays where it was instead of jumping to 1.
  t->Kill();
  RunFor(1);
  EXPECT_EQ(v, at);
  EXPECT_FALSE(Tween::IsTweening(o));
}

TEST_F(TweenTest, YoyoLoopsEndWhereTheyBegan) {
  auto* o = gf::GameObject::Create("pulse");
  // Two loops of 0.5 s: out from 1 to 2, then back to 1. At 0.55 s the way back has just begun, at
  // about 1.9.
  auto t = Tween::ScaleTo(o, 2, 0.5f)->SetEase(Ease::Linear)->SetLoops(2, gf::LoopType::Yoyo);
  RunFor(0.55);
  EXPECT_GT(o->localScale.x, 1.8f);
  RunFor(0.6);
  EXPECT_EQ(o->localScale.x, 1);
  EXPECT_TRUE(t->isComplete());
}

// A component with a colour and a separate float, giving the tweens something to write to without
// a real widget.
struct Tinted : gf::Component {
  gf::Color color = gf::Color::White();
  float alpha = 1;
};

TEST_F(TweenTest, ColourAndGradientTweensReachTheirEnds) {
  auto* bg = gf::GameObject::Create("bg")->AddComponent<Tinted>();
  gf::Gradient g{{0, gf::Color{1, 0, 0, 1}}, {0.5f, gf::Color{0, 1, 0, 1}}, {1, gf::Color{0, 0, 1, 1}}};
  Tween::GradientTo(bg, g, 1.0);
  // One frame past the middle, where the gradient's second stop is pure green.
  RunFor(0.5 + 1.0 / 60);
  EXPECT_GT(bg->color.g, 0.9f);
  RunFor(0.6);
  EXPECT_EQ(bg->color, (gf::Color{0, 0, 1, 1}));
  Tween::ColorTo(bg, gf::Color::White(), 0.5f);
  // Runs over the same half second and the same colour as ColorTo. The end must have the white of
  // that tween and the 0.25 alpha of this one.
  Tween::FadeTo(bg, 0.25f, 0.5f);
  Tween::FieldTo(bg, &Tinted::alpha, 0, 0.5f);
  RunFor(0.6);
  EXPECT_EQ(bg->color, (gf::Color{1, 1, 1, 0.25f}));
  EXPECT_EQ(bg->alpha, 0);
}
