/*
 * Shows a short notice on a canvas card that closes itself. Show picks the route: a live panel
 * displays the text, and without one the notice is just handed to UiState. Create builds the
 * object tree and wires a two-state animator, and the end of its "On" clip closes the panel
 * through UiState. Awake and OnDestroy keep the static Instance that Show depends on.
 */
#include "level/nortify_panel.hpp"

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/sound_controller.hpp"

using gf::ui::Anchor;

NortifyPanel* NortifyPanel::Instance = nullptr;

void NortifyPanel::Awake() {
  // The first panel to wake keeps the slot; a later one takes it only once Instance is null again.
  if (!Instance) Instance = this;
}

void NortifyPanel::OnDestroy() {
  // Only the registered panel clears the pointer, so destroying another one leaves the live panel
  // reachable.
  if (Instance == this) Instance = nullptr;
}

const std::string& NortifyPanel::text() const {
  // The function returns a reference, so the empty fallback must outlive the call.
  static const std::string none;
  return textNor ? textNor->text : none;
}

void NortifyPanel::ShowNortifyNotEnoughCoins(const std::string& text) {
  gf::UiState::Notice(text);
  gameObject()->SetActive(true);
  if (textNor) textNor->text = text;
  gf::UiState::OpenPanel(gameObject());
  if (_animator) {
    // Rewinding first lets a notice that arrives during another one's hold play its full pop-in
    // and hold.
    _animator->Rewind();
    _animator->SetTrigger("On");
  }
}

void NortifyPanel::ShowNortifyNotEnoughCoinsBonus(const std::string& text) {
  if (SoundController::Sound) SoundController::Sound->CallBackSuccess();
  ShowNortifyNotEnoughCoins(text);
}

void NortifyPanel::Show(const std::string& text, bool bonus) {
  if (Instance && !Instance->gameObject()->destroyed()) {
    if (bonus) Instance->ShowNortifyNotEnoughCoinsBonus(text);
    else Instance->ShowNortifyNotEnoughCoins(text);
    return;
  }
  if (bonus && SoundController::Sound) SoundController::Sound->CallBackSuccess();
  gf::UiState::Notice(text);
}

NortifyPanel* NortifyPanel::Create(gf::GameObject* parent) {
  gf::GameObject* o = gf::GameObject::Create("NortifyPanel", parent);
  auto* card = o->AddComponent<gf::ui::Image>("art/ui/board_row");
  card->Place(Anchor::Top, {0, -330}, {960, 292});
  card->raycastTarget = false;  // a notice never swallows the tap meant for what is under it
  auto* label = gf::GameObject::Create("Text", o)->AddComponent<gf::ui::Text>("", 54);
  label->Place(Anchor::Stretch, {0, 0}, {-100, -60});
  label->raycastTarget = false;
  auto* panel = o->AddComponent<NortifyPanel>();
  panel->textNor = label;
  auto* anim = o->AddComponent<gf::Animator>();
  anim->useRealTime = true;
  anim->AddState(gf::AnimationClip("Hidden").Scale(0, {0, 0, 1}));
  // With a hold of 2.6 s the card is full size at 0.3 s, stays so until 2.9 s and is gone at 3.2
  // s. holdSeconds is read here, so changing it later does not affect a panel already built.
  anim->AddState(gf::AnimationClip("On")
                     .Scale(0, {0.3f, 0.3f, 1})
                     .Scale(0.3f, {1, 1, 1}, gf::Ease::OutBack)
                     .Scale(0.3f + holdSeconds, {1, 1, 1})
                     .Scale(0.6f + holdSeconds, {0, 0, 1}, gf::Ease::InBack),
                 "Hidden");
  anim->AddTrigger("On", "On");
  anim->AddTrigger("Off", "Hidden");
  anim->onClipEnd = [o](const std::string& clip) {
    if (clip == "On") gf::UiState::ClosePanel(o);
  };
  panel->_animator = anim;
  anim->Rewind();
  return panel;
}
