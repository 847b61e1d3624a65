#include "frontend/loading_scene.hpp"

#include "engine/engine.hpp"
#include "engine/tween.hpp"
#include "engine/ui/ui.hpp"
#include "util/global_consts.hpp"

using gf::ui::Anchor;

namespace {

// The night-sky background, the logo and a turning sparkle: the look of every wait.
void BuildLoadingPicture(gf::GameObject* parent, const std::string& caption) {
  auto* bg = gf::GameObject::Create("Background", parent)->AddComponent<gf::ui::Image>("art/backgrounds/home");
  bg->Place(Anchor::Stretch, {0, 0}, {0, 0});
  // Covers any window in its own portrait shape: the moon stays round in a wide window.
  bg->envelopeAspect = true;
  bg->aspect = {540, 960};
  bg->raycastTarget = false;
  auto* logo = gf::GameObject::Create("Logo", parent)->AddComponent<gf::ui::Image>("art/ui/logo");
  logo->Place(Anchor::Center, {0, 360}, {800, 260});
  logo->raycastTarget = false;
  auto* spin = gf::GameObject::Create("Spinner", parent)->AddComponent<gf::ui::Image>("art/effects/sparkle");
  spin->Place(Anchor::Center, {0, -260}, {160, 160});
  spin->raycastTarget = false;
  // Real clock: the spinner keeps turning while the game clock is stopped.
  gf::Tween::RotateTo(spin->gameObject(), -360, 1.2f)
      ->SetEase(gf::Ease::Linear)
      ->SetLoops(-1)
      ->SetRealTime();
  auto* text = gf::GameObject::Create("Caption", parent)->AddComponent<gf::ui::Text>(caption, 64);
  text->Place(Anchor::Center, {0, -440}, {900, 100});
  text->face = gf::FontFace::Title;
  text->color = gf::Color::Rgba8(0xff, 0xf4, 0xb8);
}

}  // namespace

gf::GameObject* LoadingPanel::Picture() const {
  return gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
}

void LoadingPanel::Show() {
  if (auto* p = Picture()) p->SetActive(true);
  shownIn_ = gf::World::Get().activeScene();
  changedAt_ = -1;
}

void LoadingPanel::Hide() {
  if (auto* p = Picture()) p->SetActive(false);
  changedAt_ = -1;
}

bool LoadingPanel::shown() const {
  auto* p = Picture();
  return p && p->activeSelf();
}

void LoadingPanel::Update() {
  if (!shown()) return;
  const std::string& scene = gf::World::Get().activeScene();
  if (scene == shownIn_) return;
  // A scene that forgets to hide the overlay must not be left covered for good.
  if (changedAt_ < 0) changedAt_ = gf::Time::realtimeSinceStartup;
  else if (gf::Time::realtimeSinceStartup - changedAt_ >= hideAfterLoad) Hide();
}

void CreateLoadingPanel() {
  if (LoadingPanel::Instance) return;
  gf::GameObject* root = gf::GameObject::Create("LoadingPanel");
  root->tag = "LoadingPanel";
  auto* canvas = root->AddComponent<gf::ui::Widget>();
  canvas->Place(Anchor::Stretch, {0, 0}, {0, 0});
  canvas->sortingOrder = 1000;  // over every scene's widgets
  gf::GameObject* picture = gf::GameObject::Create("Picture", root);
  auto* blocker = picture->AddComponent<gf::ui::Image>();  // takes every touch while shown
  blocker->Place(Anchor::Stretch, {0, 0}, {0, 0});
  blocker->color = gf::Color::Rgba8(0x1b, 0x11, 0x40);
  blocker->sortingOrder = 1000;
  BuildLoadingPicture(picture, "Loading...");
  for (auto* w : picture->GetComponentsInChildren<gf::ui::Widget>(true)) w->sortingOrder = 1000;
  picture->SetActive(false);
  root->AddComponent<LoadingPanel>();
}

void Loadmainscene::Start() {
  gf::Time::timeScale = 1.f;
  StartCoroutine(Run());
}

gf::Routine Loadmainscene::Run() {
  co_await gf::RealSeconds(wait);
  gf::World::Get().LoadScene(GlobalConsts::SCENE_HOME);
}

void BuildLoadingScene() {
  CreateLoadingPanel();
  gf::GameObject* screen = gf::GameObject::Create("Screen");
  screen->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  BuildLoadingPicture(screen, "Loading...");
  screen->AddComponent<Loadmainscene>();
}
