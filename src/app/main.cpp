// The game program: command line, data folder, log, backend, then the frame loop.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/game_start.hpp"
#include "app/web_view_setup.hpp"
#include "app/installed_data.hpp"
#include "app/window_placement.hpp"
#include "app/script_driver.hpp"
#include "app/input_tape.hpp"
#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "board/map_loader.hpp"
#include "engine/report.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/settings/player_prefs.hpp"
#include "platform/video/sdl/art_disk_cache.hpp"
#include "platform/system/system_services.hpp"

namespace {

gf::video::VideoKind KindOf(AppOptions::Backend b) {
  switch (b) {
    case AppOptions::Backend::Headless: return gf::video::VideoKind::Null;
    case AppOptions::Backend::Offscreen: return gf::video::VideoKind::Offscreen;
    case AppOptions::Backend::Window: return gf::video::VideoKind::Window;
  }
  return gf::video::VideoKind::Null;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// Does any line of the script ask for a picture? Then the window keeps its frames.
bool WantsPictures(const std::string& script) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string verb;
    if (words >> verb && verb == "screenshot") return true;
  }
  return false;
}

// A replay takes the recorded run's settings in place of the command line's.
bool LoadReplay(AppOptions& o, Tape& tape) {
  std::string text, error;
  const bool read = ReadFile(o.replayPath, text);
  auto t = read ? ParseTape(text, &error) : std::nullopt;
  if (!t) {
    std::fprintf(stderr, "gemfall: cannot replay %s: %s\n", o.replayPath.c_str(), read ? error.c_str() : "unreadable");
    return false;
  }
  tape = std::move(*t);
  o.seed = tape.settings.seed;
  o.level = tape.settings.level;
  o.classic = tape.settings.classic;
  o.scene = tape.settings.scene;
  o.autoplay = tape.settings.autoplayHint;
  o.autoplayHint = tape.settings.autoplayHint;
  o.quitAfter.reset();
  // Made where the recorded run made it, so that it sees the level end in the same frame.
  o.autoplayFinish = tape.settings.autoplayFinish;
  o.frames = tape.endFrames ? *tape.endFrames : int64_t(tape.frameSeconds.size());
  return true;
}

int Run(AppOptions& o) {
  Tape replay;
  const bool replaying = !o.replayPath.empty();
  if (replaying && !o.scriptPath.empty()) {
    std::fprintf(stderr, "gemfall: --replay plays the recorded input: leave out --script\n");
    return 2;
  }
  if (replaying && !LoadReplay(o, replay)) return 1;
  // A recorded run needs a known seed: one is drawn when none was given.
  if (!o.recordPath.empty() && !o.seed) o.seed = std::random_device{}();
  if (!o.dataDir.empty()) gf::Paths::SetDataDir(o.dataDir);
  gf::LogLevel level = gf::LogLevel::Info;
  gf::Log::ParseLevel(o.logLevel, level);
  gf::Log::SetLevel(level);
  gf::Log::SetFile((std::filesystem::path(gf::Paths::DataDir()) / "gemfall.log").string());
  UseInstalledData();
  if (o.seed) gf::Random::InitState(*o.seed);
  if (o.configPath.empty())
    if (const char* env = std::getenv("GEMFALL_CONFIG"); env && *env) o.configPath = env;

  gf::video::VideoOptions vo;
  vo.width = o.windowWidth;
  vo.height = o.windowHeight;
  std::string scriptText;
  if (!o.scriptPath.empty() && !ReadFile(o.scriptPath, scriptText)) {
    std::fprintf(stderr, "gemfall: cannot read the script %s\n", o.scriptPath.c_str());
    return 2;
  }
  vo.keepFrames = !o.screenshotPath.empty() || WantsPictures(scriptText);
  vo.artCacheDir = gf::video::DefaultArtCacheDir();
  gf::Display display;
  std::string error;
  if (!display.Open(KindOf(o.backend), vo, &error)) {
    gf::Log::Error("cannot open the display: " + error);
    std::fprintf(stderr, "gemfall: cannot open the display (%s); try --offscreen or --headless\n", error.c_str());
    return 1;
  }
  auto& tape = InputTape::Get();
  if (replaying) {
    tape.StartReplay(std::move(replay));
  } else if (!o.recordPath.empty()) {
    TapeSettings ts;
    ts.seed = *o.seed;
    ts.level = o.level;
    ts.classic = o.classic;
    ts.scene = o.scene;
    ts.screenWidth = gf::Screen::width;
    ts.screenHeight = gf::Screen::height;
    ts.autoplayHint = o.autoplay && o.autoplayHint;
    ts.autoplayFinish = o.autoplay && !o.frames && !o.quitAfter;
    std::string error;
    if (!tape.StartRecording(o.recordPath, ts, &error)) {
      std::fprintf(stderr, "gemfall: %s\n", error.c_str());
      return 1;
    }
  }
  tape.Install();
  // The first frame goes to the screen before the sound device and its libraries start.
  gf::audio::AudioSystem::HoldDevice();
  if (!StartGame(o)) return 1;
  SetUpWebView(o);
  RestoreWindowPlacement(display.video(), o.windowGiven);

  const bool headless = o.backend == AppOptions::Backend::Headless;
  auto& world = gf::World::Get();
  auto& system = gf::System::Get();
  int code = 0;

  // The script's steps are checked once the game has added its own verbs.
  std::unique_ptr<ScriptDriver> script;
  if (!o.scriptPath.empty()) {
    ScriptParse parsed = ParseScript(scriptText);
    if (!parsed.ok()) {
      std::fprintf(stderr, "gemfall: script:%s\n", parsed.error.c_str());
      if (o.report) std::printf("%s\n", gf::Report::Line().c_str());
      display.Close();
      return 3;
    }
    script = std::make_unique<ScriptDriver>(std::move(parsed.lines));
    // Script input joins the backend's, so it takes the same path as a mouse or keyboard.
    tape.extraInput = [s = script.get()] { s->Feed(); };
  }

  int64_t frames = 0;
  std::string refused;
  while (!display.quitRequested() && !system.quitRequested()) {
    // Headless runs are for tests and bots: a level that cannot be played ends the run as a failure.
    if (headless && !MapLoader::refusedLevel.empty()) {
      refused = MapLoader::refusedLevel;
      break;
    }
    if (o.frames && frames >= *o.frames) break;
    // A hair of slack so float frame lengths that add up to the limit count as reaching it.
    if (o.quitAfter && (headless ? gf::Time::time : gf::Time::realtimeSinceStartup) + 1e-6 >= *o.quitAfter) break;
    if (script && script->finished()) break;
    // A headless frame is 1/60 s however long it really takes, so a wait on the disk would pass
    // for a minute of play: what waits for a stored write gets it by the next frame.
    if (headless && gf::PlayerPrefs::IsOpen() && gf::PlayerPrefs::CompletionsPending()) gf::PlayerPrefs::Flush();
    if (frames == 1) gf::audio::AudioSystem::ReleaseDevice();
    tape.BeginFrame(frames);
    world.RunFrame(tape.FrameSeconds(frames, display.NextFrameSeconds()));
    ++frames;
    if (script)
      if (auto path = script->TakeScreenshotRequest()) {
        const bool saved = display.SaveScreenshot(*path);
        if (saved) gf::Log::Info("screenshot saved: " + *path);
        script->ScreenshotDone(saved);
      }
  }
  if (script && !script->finished()) {
    std::fprintf(stderr, "gemfall: the run ended before the script did\n");
    code = 3;
  }
  if (script && script->failed()) {
    std::fprintf(stderr, "gemfall: %s\n", script->failure().c_str());
    code = 3;
  }
  tape.Finish(frames);

  if (!refused.empty()) {
    std::fprintf(stderr, "gemfall: this level cannot be played: %s\n", refused.c_str());
    code = 1;
  }
  if (!o.screenshotPath.empty()) {
    if (display.SaveScreenshot(o.screenshotPath)) {
      gf::Log::Info("screenshot saved: " + o.screenshotPath);
    } else {
      gf::Log::Error("could not save the screenshot " + o.screenshotPath);
      if (code == 0) code = 1;
    }
  }
  // The run's last writes reach the disk before the report says whether they did.
  gf::PlayerPrefs::Flush();
  if (o.report) std::printf("%s\n", gf::Report::Line().c_str());
  std::fflush(stdout);
  SaveWindowPlacement(display.video());
  display.Close();
  gf::PlayerPrefs::Close();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine cl = ParseCommandLine(args);
  switch (cl.action) {
    case CommandLine::Action::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::printf("gemfall %s\n", GEMFALL_VERSION); return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "gemfall: %s\n%s", cl.error.c_str(), UsageText().c_str());
      return 2;
    case CommandLine::Action::Run: break;
  }
  return Run(cl.options);
}
