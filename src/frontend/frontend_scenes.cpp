/*
 * Connects scene names to the code that fills them. The loading and home scenes get their
 * builders, while the world select, map select and play scenes are extended with one object that
 * makes the scene's banner calls in Start.
 */
#include "frontend/frontend_scenes.hpp"

#include "engine/engine.hpp"
#include "frontend/all_services_controls.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/loading_scene.hpp"
#include "util/global_consts.hpp"

namespace {

// The banner calls of the selection and play scenes, made when each scene starts.
class BannerCalls : public gf::Component {
 public:
  enum class At { WorldSelect, MapSelect, Play } at = At::WorldSelect;
  void Start() override {
    auto* f = AllServicesControls::Instance;
    if (!f) return;
    switch (at) {
      case At::WorldSelect: f->ShowBanner(); break;
      // The hide comes second, so it is the last request the facade gets from this scene.
      case At::MapSelect: f->ShowBanner(); f->HideBanner(); break;
      case At::Play: f->HideBanner(); f->DestroyBanner(); break;
    }
  }
};

void AddBannerCalls(BannerCalls::At at) {
  // The case is set after the component is added, so Start must run later than this or the
  // WorldSelect default applies.
  gf::GameObject::Create("BannerCalls")->AddComponent<BannerCalls>()->at = at;
}

}  // namespace

void RegisterFrontendScenes() {
  auto& world = gf::World::Get();
  world.RegisterScene(GlobalConsts::SCENE_LOADING, BuildLoadingScene);
  world.RegisterScene(GlobalConsts::SCENE_HOME, BuildHomeScene);
  world.ExtendScene(GlobalConsts::SCENE_WORD_SELECT, [] { AddBannerCalls(BannerCalls::At::WorldSelect); });
  world.ExtendScene(GlobalConsts::SCENE_MAP_SELECT, [] { AddBannerCalls(BannerCalls::At::MapSelect); });
  world.ExtendScene(GlobalConsts::SCENE_PLAY, [] { AddBannerCalls(BannerCalls::At::Play); });
}
