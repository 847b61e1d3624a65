/*
 * Builds the settings panel once, then hides and reuses it, finding it again by its object name.
 * Build wires the buttons to a ButtonActionController on the same object, and the controller
 * changes the button pictures through callbacks. OpenSettingsPanel restarts the opening animation,
 * has the controller refresh both switches and registers the panel with UiState;
 * CloseSettingsPanel undoes the registration and hides the object.
 */
#include "frontend/settings_panel.hpp"

#include "engine/animator.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/audio_switch.hpp"
#include "frontend/home_scene.hpp"
#include "paycentre/contact_us_ui.hpp"

using gf::ui::Anchor;

namespace {

constexpr const char* kName = "SettingsPanel";

gf::ui::Button* RoundButton(gf::GameObject* parent, const char* name, const std::string& sprite, gf::Vec2 at,
                            float size) {
  auto* b = gf::GameObject::Create(name, parent)->AddComponent<gf::ui::Button>(sprite);
  b->Place(Anchor::Center, at, {size, size});
  return b;
}

gf::ui::Text* Label(gf::GameObject* parent, const char* name, const char* text, gf::Vec2 at, float size) {
  auto* t = gf::GameObject::Create(name, parent)->AddComponent<gf::ui::Text>(text, size);
  t->Place(Anchor::Center, at, {700, 90});
  t->raycastTarget = false;
  return t;
}

gf::GameObject* Build() {
  gf::GameObject* o = gf::GameObject::Create(kName);
  auto* dim = o->AddComponent<gf::ui::Image>();
  dim->Place(Anchor::Stretch, {0, 0}, {0, 0});
  dim->color = {0.03f, 0.02f, 0.08f, 0.7f};
  dim->raycastTarget = true;  // the screen under the panel takes no taps while it is open

  auto* card = gf::GameObject::Create("Card", o)->AddComponent<gf::ui::Image>("art/panels/settings");
  card->Place(Anchor::Center, {0, 0}, {900, 1080});
  Label(card->gameObject(), "Title", "SETTINGS", {0, 474}, 64)->face = gf::FontFace::Title;

  auto* controller = o->AddComponent<ButtonActionController>();
  // The controller has to be added before these buttons, because their first pictures come from
  // its sprite list, entries 1 and 3. They are only starting pictures: OpenSettingsPanel refreshes
  // both before it returns.
  auto* music = RoundButton(card->gameObject(), "Music", controller->buttonClickSprite[1], {-170, 150}, 240);
  auto* sound = RoundButton(card->gameObject(), "Sound", controller->buttonClickSprite[3], {170, 150}, 240);
  Label(card->gameObject(), "MusicLabel", "MUSIC", {-170, -10}, 46);
  Label(card->gameObject(), "SoundLabel", "SOUND", {170, -10}, 46);
  // Going by the wiring, buttonMusicGame repaints the MUSIC button and buttonMusicBackground the
  // SOUND button. The captured raw pointers are to components under the same panel object, so
  // callbacks and buttons share its lifetime.
  controller->buttonMusicGame = [music](const std::string& sprite) { music->sprite = sprite; };
  controller->buttonMusicBackground = [sound](const std::string& sprite) { sound->sprite = sprite; };
  controller->supportMail = [] { ContactUsUI::SendServiceEmail(); };
  music->Bind("ButtonMusicClicked", [controller] { PlayClickSound(); controller->ButtonMusicClicked(); });
  sound->Bind("ButtonBackgroundMusicClicked", [controller] {
    controller->ButtonBackgroundMusicClicked();
    PlayClickSound();  // after the switch, so turning sound on is heard
  });

  auto* mail = gf::GameObject::Create("SupportMail", card->gameObject())->AddComponent<gf::ui::Button>("art/buttons/mail");
  mail->Place(Anchor::Center, {0, -200}, {560, 150});
  mail->label = "SUPPORT MAIL";
  mail->labelSize = 48;
  mail->Bind("SendEmail", [controller] { PlayClickSound(); controller->SendEmail(); });

  auto* close = RoundButton(card->gameObject(), "Close", "art/buttons/close", {0, -430}, 170);
  close->Bind("ClickedCloseSettings", [] { PlayClickSound(); CloseSettingsPanel(); });

  auto* anim = o->AddComponent<gf::Animator>();
  anim->useRealTime = true;  // opens over the pause panel, where the game clock stands still
  // Closed holds the card at 0.4 of its size. Open starts from that same scale and reaches full
  // size in 0.3 s, with OutBack carrying it slightly past 1 before it settles. Only the card
  // scales, so the dimmed background covers the screen from the start.
  anim->AddState(gf::AnimationClip("Closed").Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card"));
  anim->AddState(gf::AnimationClip("Open")
                     .Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card")
                     .Scale(0.3f, {1, 1, 1}, gf::Ease::OutBack, "Card"));
  anim->AddTrigger("On", "Open");
  return o;
}

}  // namespace

ButtonActionController* OpenSettingsPanel() {
  gf::GameObject* o = gf::GameObject::Find(kName, true);
  // An object already marked destroyed can still be found by name, so it counts as missing and a
  // new panel is built.
  if (!o || o->destroyed()) o = Build();
  o->SetActive(false);
  o->SetActive(true);
  if (auto* anim = o->GetComponent<gf::Animator>()) {
    // Rewinding first lets the trigger play the opening again on a reused panel, which may still
    // be in the Open state from last time.
    anim->Rewind();
    anim->SetTrigger("On");
  }
  auto* controller = o->GetComponent<ButtonActionController>();
  // The switches show the stored values each time the panel opens.
  controller->ChangeButtonMusic();
  controller->ChangeButtonBackgroundMusic();
  gf::UiState::OpenPanel(o);
  return controller;
}

void CloseSettingsPanel() {
  gf::GameObject* o = gf::GameObject::Find(kName, true);
  if (!o) return;
  gf::UiState::ClosePanel(o);
  // Hidden and not destroyed, so the next open finds this object and skips Build.
  o->SetActive(false);
}
