// The play scene's own frames that a played round seldom shows: a result panel, the pause panel
// or the in-level shop asked for before the quiet frames after the scene's first have built it
// (a win, a pause or a shop in the scene's second frame: the worst a player could meet), the
// same ones asked for once built, and a board rebuild with and without jewels made ahead. Also
// the frame that builds the play scene.
// Each case is a child process on a fresh data folder, headless, the game started as the
// program starts it; the game logic of one frame is measured, the draw step left out as in
// bench/frame_logic (drawing is measured by bench/draw_cost and bench/window_cost).
// Time: thread CPU time of that frame (the least over the runs: on a shared machine anything
// more is someone else's). Instructions: run one case under callgrind with collection off at
// the start; GEMFALL_PLAY_FRAMES_PROFILE=1 collects the measured frame only:
//   GEMFALL_PLAY_FRAMES_PROFILE=1 valgrind --tool=callgrind --collect-atstart=no
//     --callgrind-out-file=cg.%p build/dev/bench/bench_play_frames
//     --benchmark_filter=BM_PlayFrame/pause_first_frame
//   (one command line; the child's file, the one with a "totals:" above 0, holds the frame)
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GEMFALL_HAVE_CALLGRIND 1
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/game_start.hpp"
#include "app/options.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "level/menu.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/player_data_serializer.hpp"
#include "util/global_consts.hpp"
#include "util/stored_keys.hpp"
#include "in_child.hpp"

namespace {

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void Collect() {
#ifdef GEMFALL_HAVE_CALLGRIND
  static const bool on = std::getenv("GEMFALL_PLAY_FRAMES_PROFILE") != nullptr;
  if (on) CALLGRIND_TOGGLE_COLLECT;
#endif
}

// What a case does to the scene, at the frame it picks (counted from the scene's first, which
// runs every part's Start), and how it tells that it happened.
struct Case {
  const char* name;
  int level;      // 0: a Classic game
  int atFrame;    // the frame whose Update pass asks; -1: the frame that builds the scene
  std::function<void(Menu*)> ask;
  bool nextFrame;  // what it asks happens in the frame after (the board reads its flag first)
  std::function<bool(Menu*)> happened;
};

bool Shown(gf::GameObject* o) { return o && o->activeInHierarchy(); }

const Case kCases[] = {
    {"play_load", 30, -1, nullptr, false, [](Menu* m) { return m != nullptr; }},
    // The first frame: every Start, and the pause panel built there and then.
    {"pause_first_frame", 30, 0, [](Menu* m) { m->OpenPause(); }, false, [](Menu* m) { return Shown(m->PauseUIObj); }},
    // The second frame: the quiet frames' first part, and another one asked for at once.
    {"win_second_frame", 30, 1, [](Menu* m) { m->Win(); }, false, [](Menu* m) { return Shown(m->WinUIObj); }},
    {"lose_second_frame", 30, 1, [](Menu* m) { m->OpenLose(); }, false, [](Menu* m) { return Shown(m->LoseUIObj); }},
    {"shop_second_frame", 30, 1, [](Menu* m) { m->ClickedShop(); }, false, [](Menu* m) { return m->shopOpen(); }},
    {"classic_lose_second_frame", 0, 1, [](Menu* m) { m->OpenLose(); }, false,
     [](Menu* m) { return Shown(m->LoseUIObj); }},
    // Asked for once the quiet frames have built everything.
    {"pause_built", 30, 60, [](Menu* m) { m->OpenPause(); }, false, [](Menu* m) { return Shown(m->PauseUIObj); }},
    {"win_built", 30, 60, [](Menu* m) { m->Win(); }, false, [](Menu* m) { return Shown(m->WinUIObj); }},
    {"shop_built", 30, 60, [](Menu* m) { m->ClickedShop(); }, false, [](Menu* m) { return m->shopOpen(); }},
    // The first fill comes 3.3 s in; the stock for a rebuild is whole a second later.
    {"rebuild_made_ahead", 30, 600, [](Menu*) { JewelSpawn::isRespawn = true; }, true,
     [](Menu*) { return !JewelSpawn::isRespawn && JewelSpawn::Instance && JewelSpawn::Instance->aheadCount() < 63; }},
    {"rebuild_right_after_fill", 30, 201, [](Menu*) { JewelSpawn::isRespawn = true; }, true,
     [](Menu*) { return !JewelSpawn::isRespawn; }},
};

// Asks, from its own Update (the last in the scene's pass), at the case's frame.
class Asker : public gf::Component {
 public:
  static inline const Case* current = nullptr;
  static inline int frame = -1;  // of the scene; the build's frame is -1
  void Update() override {
    if (current && current->ask && frame == current->atFrame) current->ask(Menu::Find());
  }
};

// The measured frame's CPU time in us; negative when the case could not run.
double RunCase(const Case& c) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gemfall_play_frames_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  gf::Paths::SetDataDir(dir.string());
  AppOptions options;
  options.backend = AppOptions::Backend::Headless;
  options.scene = GlobalConsts::SCENE_HOME;
  options.seed = 2;
  options.logLevel = "error";
  gf::Random::InitState(2);
  gf::Display display;
  if (!display.Open(gf::video::VideoKind::Null, gf::video::VideoOptions{}) || !StartGame(options)) return -1;
  StoredKeys::HelpSeen.Set(1);
  auto& world = gf::World::Get();
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60);
  if (c.level > 0) {
    const auto maps = PlayerDataSerializer::EnsureRecord();
    if (static_cast<int>(maps.size()) < c.level) return -1;
    MapLoader::MapPlayer = maps[size_t(c.level - 1)];
    MapLoader::Mode = 1;
  } else {
    Player p;
    p.Level = 1;
    p.UnLocked = true;
    p.Name = "classic";
    MapLoader::MapPlayer = p;
    MapLoader::Mode = 0;
  }
  Asker::current = &c;
  Asker::frame = -1;
  world.ExtendScene(GlobalConsts::SCENE_PLAY, [] { gf::GameObject::Create("BenchAsker")->AddComponent<Asker>(); });
  world.LoadScene(GlobalConsts::SCENE_PLAY);
  const int measured = c.atFrame + (c.nextFrame ? 1 : 0);
  double cpu = -1, drawCpu = 0;
  bool timed = false;
  // The draw step, timed apart and not counted.
  std::function<void()> draw = world.render;
  world.render = [&] {
    if (!draw) return;
    if (timed) Collect();
    const double d0 = ThreadCpuUs();
    draw();
    drawCpu += ThreadCpuUs() - d0;
    if (timed) Collect();
  };
  for (int f = -1; f <= measured; ++f) {
    Asker::frame = f;
    timed = f == measured;
    drawCpu = 0;
    if (timed) Collect();
    const double c0 = ThreadCpuUs();
    world.RunFrame(1.0 / 60);
    if (timed) {
      cpu = ThreadCpuUs() - c0 - drawCpu;
      Collect();
    }
  }
  timed = false;
  world.render = draw;
  // A case whose ask did nothing measured an ordinary frame: say so.
  const bool asked = world.activeScene() == GlobalConsts::SCENE_PLAY && c.happened(Menu::Find());
  Asker::current = nullptr;
  gf::PlayerPrefs::Close();
  display.Close();
  fs::remove_all(dir);
  return asked ? cpu : -1;
}

void PlayFrame(benchmark::State& state, const Case& c) {
  double best = -1;
  for (auto _ : state) {
    const double us = InChild<double>([&] { return RunCase(c); }).value_or(-1);
    if (us < 0) {
      state.SkipWithError("the case did not run");
      return;
    }
    best = best < 0 ? us : std::min(best, us);
  }
  state.counters["frame_us"] = best;
}

const bool kRegistered = [] {
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark((std::string("BM_PlayFrame/") + c.name).c_str(), PlayFrame, c)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
