#include "app/game_start.hpp"

#include "engine/engine.hpp"

bool StartGame(const AppOptions& options) {
  auto& world = gf::World::Get();
  std::string first = options.scene.empty() ? "Loading" : options.scene;
  if (!world.HasScene(first)) {
    // Scenes arrive subsystem by subsystem; an empty world still runs its frame loop.
    gf::Log::Warning("scene '" + first + "' is not available yet");
    return options.scene.empty();
  }
  world.LoadSceneNow(first);
  return true;
}
