/*
 * Shows a full-screen break with a countdown and reports through one callback whether it was
 * watched to the end. Show builds the widgets, hands them to a SponsorBreak component and starts
 * its clock; Update then drives the spotlight, the countdown and the appearance of the close
 * button. Close and Skip both end in Finish, which answers true or false, while OnDestroy answers
 * false if the break goes away without either. Time is taken from the real clock, so the break
 * runs on while the game clock is stopped.
 */
#include "frontend/sponsor_break.hpp"

#include <cmath>
#include <string>

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/home_scene.hpp"

using gf::ui::Anchor;

namespace {

constexpr const char* kName = "SponsorBreak";
// The order must match the booster_0 to booster_6 pictures, because one index selects both the lit
// icon and its caption.
constexpr const char* kBoosters[7] = {"SWAP - a fresh board", "ZEUS BOLT - clears a whole kind",
                                      "ARES BOMB - blasts a square", "THUNDER ROW - strikes a row",
                                      "THUNDER COLUMN - strikes a column", "TIME BONUS - 20 more seconds",
                                      "FREEZE - stops the clock"};

}  // namespace

SponsorBreak* SponsorBreak::Show(std::function<void(bool completed)> done) {
  if (gf::GameObject* old = gf::GameObject::Find(kName, true)) gf::GameObject::Destroy(old);
  gf::GameObject* o = gf::GameObject::Create(kName);
  auto* back = o->AddComponent<gf::ui::Image>("art/ads/sponsor_break");
  back->Place(Anchor::Stretch, {0, 0}, {0, 0});
  back->envelopeAspect = true;
  back->aspect = {540, 960};
  back->raycastTarget = true;  // nothing under the break takes taps

  auto* title = gf::GameObject::Create("Title", o)->AddComponent<gf::ui::Text>("SPONSOR BREAK", 72);
  title->Place(Anchor::Top, {0, -150}, {1000, 120});
  title->face = gf::FontFace::Title;
  title->raycastTarget = false;
  auto* pitch = gf::GameObject::Create("Pitch", o)->AddComponent<gf::ui::Text>(
      "Stuck on a level? Seven boosters are waiting in every level's shop.", 46);
  pitch->Place(Anchor::Top, {0, -300}, {900, 160});
  pitch->raycastTarget = false;

  // The showcase: the seven booster buttons on a ring, each lighting up in turn.
  gf::GameObject* ring = gf::GameObject::Create("Showcase", o);
  ring->AddComponent<gf::ui::Widget>()->Place(Anchor::Center, {0, 80}, {700, 700});
  for (int i = 0; i < 7; ++i) {
    // Seven equal steps around a circle, starting a quarter turn back so that icon 0 sits at the
    // top. The negated sine makes the ring run clockwise: icon 0 lands at (0, 280) and icon 1 at
    // about (219, 175).
    const float a = static_cast<float>(i) * 6.2832f / 7.f - 1.5708f;
    auto* icon = gf::GameObject::Create("Booster" + std::to_string(i), ring)
                     ->AddComponent<gf::ui::Image>("art/buttons/booster_" + std::to_string(i));
    icon->Place(Anchor::Center, {280 * std::cos(a), -280 * std::sin(a)}, {190, 190});
    icon->raycastTarget = false;
  }
  auto* caption = gf::GameObject::Create("Caption", o)->AddComponent<gf::ui::Text>("", 50);
  caption->Place(Anchor::Center, {0, -420}, {1000, 100});
  caption->raycastTarget = false;
  auto* count = gf::GameObject::Create("Countdown", o)->AddComponent<gf::ui::Text>("", 56);
  count->Place(Anchor::Bottom, {0, 420}, {900, 100});
  count->raycastTarget = false;

  auto* skip = gf::GameObject::Create("AdSkip", o)->AddComponent<gf::ui::Button>("art/ads/pill_grey");
  skip->Place(Anchor::TopRight, {-150, -60}, {240, 90});
  skip->label = "SKIP";
  skip->labelSize = 44;
  auto* close = gf::GameObject::Create("AdClose", o)->AddComponent<gf::ui::Button>("art/ads/pill_gold");
  close->Place(Anchor::Bottom, {0, 250}, {460, 150});
  close->label = "CLOSE";
  close->labelSize = 60;

  auto* brk = o->AddComponent<SponsorBreak>();
  brk->done = std::move(done);
  brk->countdown = count;
  brk->caption = caption;
  brk->closeButton = close->gameObject();
  brk->showcase = ring;
  brk->startedAt_ = gf::Time::realtimeSinceStartup;
  skip->Bind("AdSkip", [brk] { PlayClickSound(); brk->Skip(); });
  close->Bind("AdClose", [brk] { PlayClickSound(); brk->Close(); });
  close->gameObject()->SetActive(false);  // enabled when the break has run its length
  gf::UiState::OpenPanel(o);
  // Run once by hand so that the caption, countdown and icon sizes are set before the break is
  // first seen. It needs the widget pointers and startedAt_ filled in above.
  brk->Update();
  return brk;
}

float SponsorBreak::secondsLeft() const {
  const double left = lengthSeconds - (gf::Time::realtimeSinceStartup - startedAt_);
  // Held at zero once the time is up, so callers can test for more than zero to see whether the
  // break is still running.
  return left > 0 ? static_cast<float>(left) : 0.f;
}

void SponsorBreak::Update() {
  const float left = secondsLeft();
  const double t = gf::Time::realtimeSinceStartup - startedAt_;
  // The booster in the spotlight grows; the caption names it.
  const int lit = static_cast<int>(t / 0.7) % 7;
  if (showcase)
    for (int i = 0; i < showcase->childCount(); ++i) {
      const float s = i == lit ? 1.25f : 0.9f;
      showcase->GetChild(i)->localScale = {s, s, 1};
    }
  if (caption && lit != shownCaption_) {
    caption->text = kBoosters[lit];
    shownCaption_ = lit;
  }
  if (left > 0) {
    // Rounded up, so 4.2 s left reads as 5 and the text goes from 1 straight to the ready message
    // without showing 0.
    if (countdown) countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
  } else {
    if (countdown) countdown->text = "Reward ready: tap CLOSE";
    if (closeButton && !closeButton->activeSelf()) closeButton->SetActive(true);
  }
}

void SponsorBreak::Close() {
  // The length is checked here as well as by hiding the button, so a call that comes early does
  // nothing and the break goes on.
  if (secondsLeft() > 0) return;
  Finish(true);
}

// Answers false at whatever moment it is called, even when the countdown has already run out.
void SponsorBreak::Skip() { Finish(false); }

void SponsorBreak::Finish(bool completed) {
  // The callback is moved out and the member set to null before the object is destroyed, so
  // OnDestroy finds nothing to call and the answer is given once. It runs last, from the local
  // copy, when the panel has already left UiState.
  auto fn = std::move(done);
  done = nullptr;
  gf::UiState::ClosePanel(gameObject());
  gf::GameObject::Destroy(gameObject());
  if (fn) fn(completed);
}

void SponsorBreak::OnDestroy() {
  // Torn down without an answer (a scene change): the game must not stay paused and silent.
  if (auto fn = std::move(done)) {
    done = nullptr;
    fn(false);
  }
}
