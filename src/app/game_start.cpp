#include "app/game_start.hpp"

#include "engine/engine.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/settings/player_prefs.hpp"

namespace {

// Seams that sit below the engine get the engine's folder and log here.
void WirePlatform(const AppOptions& options) {
  gf::PlayerPrefs::SetDefaultDirectory(gf::Paths::DataDir());
  gf::PlayerPrefs::SetLogSink([](int level, std::string_view text) {
    gf::Log::Write(level >= 2 ? gf::LogLevel::Error : level == 1 ? gf::LogLevel::Warning : gf::LogLevel::Info, text);
  });
  if (options.backend == AppOptions::Backend::Headless)
    gf::audio::AudioSystem::Install(gf::audio::AudioSystem::Create(gf::audio::AudioKind::Null));
}

}  // namespace

bool StartGame(const AppOptions& options) {
  WirePlatform(options);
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
