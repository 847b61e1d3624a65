#include "frontend/frontend_scenes.hpp"

#include "engine/engine.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/loading_scene.hpp"
#include "level/result_panels.hpp"

void RegisterFrontendScenes() {
  auto& world = gf::World::Get();
  world.RegisterScene(GlobalConsts::SCENE_LOADING, BuildLoadingScene);
  world.RegisterScene(GlobalConsts::SCENE_HOME, BuildHomeScene);
}
