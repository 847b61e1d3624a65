#include "frontend/home_scene.hpp"

#include "engine/animator.hpp"
#include "engine/tween.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/loading_scene.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "level/result_panels.hpp"

using gf::ui::Anchor;

void PlayClickSound() {
  if (SoundController::Sound) SoundController::Sound->ClickSound();
}

void Home::Awake() { gf::Time::timeScale = 1.f; }

void Home::Start() {
  if (MusicController::Music) MusicController::Music->BG_menu();
}

void Menumove::Awake() {
  if (gf::GameObject* holder = gf::GameObject::FindWithTag("LoadingPanel"))
    LoadingPanel = holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
  if (LoadingPanel && LoadingPanel->activeSelf()) LoadingPanel->SetActive(false);
  StartCoroutine(InitServicesLater());
}

gf::Routine Menumove::InitServicesLater() {
  co_await gf::Seconds(1);
  if (onInitServices) onInitServices();
}

void Menumove::LoadArcadeScene() {
  if (leaving_) return;  // one tap is enough; a second must not load twice
  PlayClickSound();
  StartCoroutine(LeaveFor(true));
}

void Menumove::LoadClassicScene() {
  if (leaving_) return;
  PlayClickSound();
  StartCoroutine(LeaveFor(false));
}

gf::Routine Menumove::LeaveFor(bool arcade) {
  leaving_ = true;
  if (::LoadingPanel::Instance) ::LoadingPanel::Instance->Show();
  else if (LoadingPanel) LoadingPanel->SetActive(true);
  co_await gf::Seconds(leaveDelay);
  auto& world = gf::World::Get();
  if (arcade) {
    if (world.HasScene(GlobalConsts::SCENE_WORD_SELECT)) {
      world.LoadScene(GlobalConsts::SCENE_WORD_SELECT);
      co_return;
    }
    gf::Log::Warning("Arcade: there is no scene named 'WorldSelect'");
  } else if (onClassic) {
    onClassic();
    co_return;
  } else {
    gf::Log::Warning("Classic: no Classic game is wired into this build");
  }
  // Nowhere to go: stay on the home screen.
  if (::LoadingPanel::Instance) ::LoadingPanel::Instance->Hide();
  else if (LoadingPanel) LoadingPanel->SetActive(false);
  leaving_ = false;
}

namespace {

// A mode button, a wide pill with its lettering drawn in; it pops in when the screen opens.
gf::ui::Button* ModeButton(gf::GameObject* parent, const char* name, const char* sprite, float y, float delay) {
  gf::GameObject* o = gf::GameObject::Create(name, parent);
  auto* b = o->AddComponent<gf::ui::Button>(sprite);
  b->Place(Anchor::Center, {0, y}, {720, 256});
  auto* anim = o->AddComponent<gf::Animator>();
  anim->AddState(gf::AnimationClip("Hidden").Scale(0, {0, 0, 1}));
  anim->AddState(gf::AnimationClip("On")
                     .Scale(0, {0, 0, 1})
                     .Scale(delay, {0, 0, 1})
                     .Scale(delay + 0.45f, {1, 1, 1}, gf::Ease::OutBack)
                     .Event(delay, "AMoveui"));
  anim->AddTrigger("On", "On");
  anim->onEvent = [](const std::string& e) {
    if (e == "AMoveui" && SoundController::Sound) SoundController::Sound->ButtonMove();
  };
  anim->Rewind();
  anim->SetTrigger("On");
  return b;
}

}  // namespace

void BuildHomeScene() {
  CreateLoadingPanel();
  gf::GameObject* root = gf::GameObject::Create("Home");
  root->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  root->AddComponent<Home>();

  auto* bg = gf::GameObject::Create("Background", root)->AddComponent<gf::ui::Image>("art/backgrounds/home");
  bg->Place(Anchor::Stretch, {0, 0}, {0, 0});
  // Covers any window in its own portrait shape: the moon stays round in a wide window.
  bg->envelopeAspect = true;
  bg->aspect = {540, 960};
  bg->raycastTarget = false;

  // The same logo as the loading screen, so the hand-over does not jump.
  auto* title = gf::GameObject::Create("Title", root)->AddComponent<gf::ui::Image>("art/ui/logo");
  title->Place(Anchor::Center, {0, 360}, {800, 260});
  title->raycastTarget = false;

  gf::GameObject* menu = gf::GameObject::Create("Menu", root);
  menu->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  auto* move = menu->AddComponent<Menumove>();
  ModeButton(menu, "Arcade", "art/buttons/arcade", -180, 0.2f)->AddListener([move] { move->LoadArcadeScene(); });
  ModeButton(menu, "Classic", "art/buttons/classic", -500, 0.35f)->AddListener([move] { move->LoadClassicScene(); });
}
