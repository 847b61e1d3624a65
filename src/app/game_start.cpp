#include "app/game_start.hpp"

#include "app/autoplay.hpp"
#include "app/autoplay_finish.hpp"
#include "app/ui_report.hpp"

#include <algorithm>

#include "board/board_scenes.hpp"
#include "board/board_sound.hpp"
#include "board/map_loader.hpp"
#include "board/touch.hpp"
#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "frontend/all_services_controls.hpp"
#include "frontend/frontend_scenes.hpp"
#include "frontend/leaderboards_panel.hpp"
#include "frontend/sponsor_break.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_clips.hpp"
#include "frontend/sound_controller.hpp"
#include "level/level_links.hpp"
#include "level/level_report.hpp"
#include "level/level_scenes.hpp"
#include "level/result_panels.hpp"
#include "paycentre/deposit_start.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/net_services.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/services/desktop_services.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/data_loader.hpp"
#include "util/global_consts.hpp"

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

// The wallet and the sound and music players live for the whole run.
void CreatePlayers() {
  AddWallet();
  if (!SoundController::Instance) gf::GameObject::Create("SoundController")->AddComponent<SoundController>();
  if (!MusicController::Instance) gf::GameObject::Create("MusicController")->AddComponent<MusicController>();
  BoardSound::player = [](std::string_view effect) {
    auto* sound = SoundController::Instance;
    if (!sound) return;
    const auto& names = SoundClipNames::kEffects;
    auto it = std::find(names.begin(), names.end(), effect);
    if (it != names.end()) sound->PlayEffect(static_cast<size_t>(it - names.begin()));
    else gf::Log::Warning("no sound effect named " + std::string(effect));
  };
}

void RegisterScenes() {
  RegisterFrontendScenes();
  Menumove::onClassic = classicmode;
  RegisterBoardScenes();
  RegisterLevelScenes();  // extends the play scene, so it comes after the board
  RegisterLevelReport();
  RegisterUiReport();
  gf::World::Get().ExtendScene(GlobalConsts::SCENE_HOME, DepositStart::OnHomeScene);
}

// --level N: the level record from the progress list, whether or not it is open yet.
bool SelectLevel(int level) {
  DataLoader::LoadProgress();
  if (level < 1 || level > static_cast<int>(DataLoader::DataPlayer.size())) {
    gf::Log::Error("there is no level " + std::to_string(level));
    return false;
  }
  MapLoader::MapPlayer = DataLoader::DataPlayer[static_cast<size_t>(level - 1)];
  MapLoader::Mode = 1;
  return true;
}

// The desktop services layer on every backend (headless runs log their notifications), and the
// facade in front of it; the facade's start and the win panel's rating prompt read the store
// link from the configuration.
void CreateServices(const AppOptions& options) {
  ServiceConfig defaults;
  const ServiceConfig& config = FunctionDefine::Config() ? *FunctionDefine::Config() : defaults;
  auto layer = std::make_unique<gf::services::DesktopMobileServices>();
  layer->presentBreak = [](std::function<void(bool)> done) { SponsorBreak::Show(std::move(done)); };
  layer->presentLeaderboards = [] { OpenLeaderboardsPanel(); };
  layer->saveFrame = [](const std::string& path) {
    gf::Display* d = gf::Display::current();
    return d && d->SaveScreenshot(path);
  };
  layer->screenshotDir = gf::Paths::DataDir() + "/screenshots";
  layer->reviewLink = config.UrlStore;
  layer->desktopNotices = options.backend != AppOptions::Backend::Headless;
  layer->log = [](const std::string& text) { gf::Log::Info(text); };
  gf::services::MobileServices::Install(std::move(layer));
  LevelLinks::UrlStore = config.UrlStore;
  AllServicesControls::Create();
  Menumove::onInitServices = [] {
    if (AllServicesControls::Instance) AllServicesControls::Instance->InitAllService();
  };
}

}  // namespace

bool StartGame(const AppOptions& options) {
  WirePlatform(options);
  // The server clients' per-build settings; without a file they have no address and stay idle.
  if (!options.configPath.empty()) {
    std::string error;
    if (!FunctionDefine::LoadConfigFile(options.configPath, &error)) {
      gf::Log::Error("cannot use the configuration " + options.configPath + ": " + error);
      return false;
    }
  }
  NetServices::Create();
  DepositStart::CreateObjects();
  CreateServices(options);
  RegisterScenes();
  CreatePlayers();
  // The hint player acts inside the board; the goal-aware one touches it like a player.
  Touch::autoplay = options.autoplay && options.autoplayHint;
  if (options.autoplay && !options.autoplayHint) StartAutoplay(options.botPace);
  // Without a frame or time limit an auto-played run ends with its level.
  if (options.autoplayFinish.value_or(options.autoplay && !options.frames && !options.quitAfter)) StartAutoplayFinish();

  auto& world = gf::World::Get();
  if (options.classic) {
    classicmode();  // sets the Classic level record and asks for the play scene
    return true;
  }
  std::string first = options.scene.empty() ? GlobalConsts::SCENE_LOADING : options.scene;
  if (options.level) {
    if (!SelectLevel(*options.level)) return false;
    first = GlobalConsts::SCENE_PLAY;
  }
  if (!world.HasScene(first)) {
    gf::Log::Error("there is no scene named '" + first + "'");
    return false;
  }
  world.LoadSceneNow(first);
  return true;
}
