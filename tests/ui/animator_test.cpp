/*
 * Drives an Animator through clips built by hand and checks the state it reports and the scale,
 * position, alpha or colour it writes. Panel() builds the hidden, opening, looping and closing
 * states that the trigger and real-clock tests share, while the jewel and overlay tests add their
 * own. A state entered by trigger or integer shows at once, but results that depend on time need
 * RunFor first, with a length chosen from the clips' key times.
 */
#include "engine/animator.hpp"

#include <string>
#include <vector>

#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/widget.hpp"
#include "ui_fixture.hpp"

using gf::AnimationClip;
using gf::Animator;
using gf::Vec3;

class AnimatorTest : public UiTest {
 protected:
  // A panel as the game builds them: hidden, opening on "On", closing on "Off" or "off".
  Animator* Panel(gf::GameObject* o) {
    auto* a = o->AddComponent<Animator>();
    a->AddState(AnimationClip("Hidden").Scale(0, {0, 0, 1}).Opacity(0, 0));
    // Opacity is complete at 0.25 s, halfway through the growth. The second argument of AddState
    // names the state that follows when the clip ends.
    a->AddState(AnimationClip("Open").Scale(0, {0, 0, 1}).Scale(0.5f, {1, 1, 1}, gf::Ease::OutBack).Opacity(0, 0).Opacity(0.25f, 1),
                "Shown");
    a->AddState(AnimationClip("Shown", true).Scale(0, {1, 1, 1}).Scale(1, {1.1f, 1.1f, 1}).Scale(2, {1, 1, 1}));
    a->AddState(AnimationClip("Close").Scale(0.3f, {0, 0, 1}).Event(0.3f, "closed"));
    a->AddTrigger("On", "Open");
    // The third argument limits a trigger to one source state: "Off" closes from Shown and "off"
    // from Open, two names that differ only in case.
    a->AddTrigger("Off", "Close", "Shown");
    a->AddTrigger("off", "Close", "Open");
    return a;
  }
};

TEST_F(AnimatorTest, RewindThenOnOpensThePanelAndItSettles) {
  auto* o = gf::GameObject::Create("WinUI");
  auto* w = o->AddComponent<gf::ui::Widget>();
  auto* a = Panel(o);
  std::vector<std::string> ended;
  a->onClipEnd = [&](const std::string& c) { ended.push_back(c); };
  a->Rewind();
  EXPECT_EQ(a->currentState(), "Hidden");
  EXPECT_EQ(o->localScale.x, 0);
  EXPECT_EQ(w->alpha, 0);
  a->SetTrigger("On");
  EXPECT_EQ(a->currentState(), "Open");
  // 0.3 s lies between the last opacity key at 0.25 and the end of the clip at 0.5, so alpha is
  // final while Open is still playing.
  RunFor(0.3);
  EXPECT_EQ(w->alpha, 1) << "opacity track reached the widget";
  EXPECT_GT(o->localScale.x, 0.5f);
  RunFor(0.3);
  EXPECT_EQ(a->currentState(), "Shown");
  EXPECT_EQ(ended, std::vector<std::string>{"Open"});
  RunFor(3);  // looping: no more ends
  EXPECT_EQ(ended.size(), 1u);
  // Shown swings between 1 and 1.1, so 0.11 covers the loop at whatever point it is caught.
  EXPECT_NEAR(o->localScale.x, 1.0, 0.11);
}

TEST_F(AnimatorTest, TriggersFollowTheirStatesAndStaleOnesAreDropped) {
  auto* o = gf::GameObject::Create("Shop");
  auto* a = Panel(o);
  std::vector<std::string> events;
  a->onEvent = [&](const std::string& e) { events.push_back(e); };
  a->Rewind();
  a->SetTrigger("Off");  // nothing to close yet
  EXPECT_EQ(a->currentState(), "Hidden");
  a->SetTrigger("On");
  a->SetTrigger("Off");  // only from Shown; Open closes on "off"
  EXPECT_EQ(a->currentState(), "Open");
  a->SetTrigger("off");
  EXPECT_EQ(a->currentState(), "Close");
  RunFor(0.5);
  EXPECT_EQ(o->localScale.x, 0);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  a->SetTrigger("On");
  a->Rewind();  // back to the first state, pose applied
  EXPECT_EQ(a->currentState(), "Hidden");
  EXPECT_EQ(a->stateTime(), 0);
}

TEST_F(AnimatorTest, IntegerStateEntersItsClipOnlyWhenTheValueChanges) {
  auto* cell = gf::GameObject::Create("jewel");
  auto* a = cell->AddComponent<Animator>();
  a->AddState(AnimationClip("idle").Scale(0, {1, 1, 1}));
  a->AddState(AnimationClip("hint", true).Scale(0, {1, 1, 1}).Scale(0.5f, {1.2f, 1.2f, 1}).Scale(1, {1, 1, 1}));
  a->AddState(AnimationClip("landed").Scale(0, {1.2f, 0.8f, 1}).Scale(0.2f, {1, 1, 1}), "idle");
  a->AddState(AnimationClip("nudgeRight").Position(0, {0, 0, 0}).Position(0.1f, {0.2f, 0, 0}).Position(0.2f, {0, 0, 0}));
  a->AddState(AnimationClip("redtoblue").Tint(0, gf::Color{1, 0, 0, 1}).Tint(0.4f, gf::Color{0, 0, 1, 1}));
  a->AddInteger("state", 100, "idle").AddInteger("state", 101, "hint").AddInteger("state", 103, "landed");
  a->AddInteger("state", 11, "nudgeRight");
  a->Rewind();
  a->SetInteger("state", 101);
  EXPECT_EQ(a->currentState(), "hint");
  RunFor(0.25);
  float t = a->stateTime();
  a->SetInteger("state", 101);  // same value: keeps playing
  EXPECT_EQ(a->stateTime(), t);
  a->SetInteger("state", 103);
  // landed lasts 0.2 s, so it has handed over to idle by now. The integer is kept apart from the
  // state and stays at 103.
  RunFor(0.3);
  EXPECT_EQ(a->currentState(), "idle") << "landed goes back to idle";
  EXPECT_EQ(a->GetInteger("state"), 103);
  a->SetInteger("state", 11);
  // Stops near the key at 0.1 s, where x peaks at 0.2; asking only for more than 0.1 leaves room
  // for a frame's difference.
  RunFor(0.1);
  EXPECT_GT(cell->localPosition.x, 0.1f);
  RunFor(0.2);
  EXPECT_EQ(cell->localPosition.x, 0);
  auto* sprite = cell->AddComponent<gf::SpriteRenderer>();
  EXPECT_TRUE(a->Play("redtoblue"));
  RunFor(0.5);
  EXPECT_EQ(sprite->color, (gf::Color{0, 0, 1, 1}));
  EXPECT_FALSE(a->Play("nosuch"));
}

TEST_F(AnimatorTest, DisabledHoldsAndEnablingStartsOver) {
  auto* overlay = gf::GameObject::Create("break");
  auto* a = overlay->AddComponent<Animator>();
  a->AddState(AnimationClip("break").Scale(0, {1, 1, 1}).Scale(1, {3, 3, 1}));
  a->SetEnabled(false);
  RunFor(0.5);
  EXPECT_EQ(overlay->localScale.x, 1);
  a->SetEnabled(true);
  RunFor(0.5);
  // The clip goes from 1 to 3 in 1 s, so half a second gives 2. Had the disabled half second
  // counted, the scale would be near 3.
  EXPECT_NEAR(overlay->localScale.x, 2, 0.05);
  a->SetEnabled(false);
  RunFor(1);
  EXPECT_NEAR(overlay->localScale.x, 2, 0.05);
  a->SetEnabled(true);
  // No frame runs in between: enabling itself applies the first pose.
  EXPECT_EQ(overlay->localScale.x, 1);
}

TEST_F(AnimatorTest, RealClockPanelsPlayWhileTheGameIsPaused) {
  auto* o = gf::GameObject::Create("PauseUI");
  o->SetActive(false);
  auto* a = Panel(o);
  a->useRealTime = true;
  // With game time stopped, only an animator on real time can get through the 0.5 s of Open.
  gf::Time::timeScale = 0;
  a->SetTrigger("On");  // asked before it is shown: waits for the object
  o->SetActive(true);
  EXPECT_EQ(a->currentState(), "Open");
  RunFor(0.6);
  EXPECT_EQ(a->currentState(), "Shown");
}
