// The star show: a countdown per star on the game clock, a sound 0.3 s after each star.
#include "board/star_fx.hpp"

#include "board/board_sound.hpp"

void vfxController::ShowStarOfThisLevel(int x) {
  stars = x;
  for (gf::GameObject* o : gf::GameObject::FindGameObjectsWithTag("Effects")) gf::GameObject::Destroy(o);
  gf::GameObject* show = ahead.get();
  ahead = nullptr;
  if (show) {
    // Out of its hidden holder it wakes up where a new one would have been made.
    gf::GameObject* holder = show->parent();
    // The show leaves the holder before the holder is destroyed, so that it does not go down with
    // it.
    show->SetParent(nullptr);
    gf::GameObject::Destroy(holder);
  } else if (starShow) {
    show = starShow->Instantiate();
  } else {
    return;
  }
  if (auto* c = show->GetComponent<starFxController>()) c->ea = x;
}

void vfxController::MakeAhead() {
  if (!starShow || ahead) return;
  gf::GameObject* holder = gf::GameObject::Create("StarShowAhead");
  // The holder is switched off before the copy is made under it, so the copy starts out inactive
  // and its countdown cannot run yet.
  holder->SetActive(false);
  ahead = starShow->Instantiate(holder);
}

void starFxController::Awake() { current = this; }

void starFxController::OnDestroy() {
  if (current == this) current = nullptr;
}

void starFxController::Start() { Restart(); }

void starFxController::Restart() {
  for (gf::GameObject* s : starFX)
    if (s) s->SetActive(false);
  currentEa = 0;
  countdown_ = delay;
  finished_ = false;
  // Drops a star sound still waiting out its 0.3 s from the earlier run.
  StopAllCoroutines();
}

// With ea 2 and delay 0.5 the stars come at about 0.5 s and 1 s, and the Bravo12 fanfare at 1.5 s.
void starFxController::Update() {
  if (gf::Input::GetKeyDown(gf::Key::Down)) Restart();
  if (finished_) return;
  countdown_ -= gf::Time::deltaTime;
  if (countdown_ > 0) return;
  // The limit of 3 keeps currentEa inside starFX even when ea is larger.
  if (currentEa >= ea || currentEa >= 3) {
    BoardSound::Play(currentEa > 2 ? "Bravo3" : "Bravo12");
    finished_ = true;
    return;
  }
  if (gf::GameObject* s = starFX[currentEa]) s->SetActive(true);
  ++currentEa;
  countdown_ = delay;
  StartCoroutine(SoundLater());
}

gf::Routine starFxController::SoundLater() {
  co_await gf::Seconds(0.3f);
  BoardSound::Play("StarMove");
}
