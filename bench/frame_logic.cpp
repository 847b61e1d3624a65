// The game logic of every frame of a player's round through the game, headless (no drawing):
// the loading and home scenes (a second and a half at home), the Arcade map, an Arcade level played to its win panel (scene
// load, board build, opening, fill, cascades, the win panel with its store write), Next into the
// following level left alone until its time runs out (the lose panel), back to the map, home, and
// a Classic game played until its clock runs out, back home. Each frame is put in one kind (what
// happened in it) and each kind reports its worst frame, the most over the runs.
// Each run is a child process on a fresh data folder, as a player's start would be: the scene
// registry lives for the whole process.
// Time: thread CPU time of frames nobody preempted (what the frame's logic costs, whoever else
// shares the machine). Instructions: bench/frame_logic_instructions counts each kind's worst
// frames under callgrind, steadier than time on a shared machine. The draw step (the
// null display still collects, sorts and submits every picture) is left out of the logic and
// reported on its own: drawing is measured by bench/draw_cost and bench/window_cost.
// GEMFALL_FRAME_LOGIC_TRACE=1 prints frames over 100 us.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GEMFALL_HAVE_CALLGRIND 1
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_start.hpp"
#include "app/options.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/touch.hpp"
#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/loading_scene.hpp"
#include "level/menu.hpp"
#include "level/result_panels.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/data_loader.hpp"
#include "progress/world_data.hpp"
#include "util/global_consts.hpp"
#include "util/stored_keys.hpp"
#include "in_child.hpp"

namespace {

// What a frame did, in the order a frame is put in its kind (the first that applies).
enum Kind {
  kPlayLoad,     // ends by building an Arcade level's play scene
  kClassicLoad,  // ends by building a Classic play scene
  kMapFirstLoad, // ends by building the map for the first time (from home: the record is read)
  kMapLoad,      // ends by building the map (back from a level)
  kOtherLoad,    // ends by building another scene (home, world choice)
  kMapStart,     // the map's first frames: its level buttons made and started
  kSceneStart,   // the first frame of a scene: every new part starts
  kBoardFill,    // the board gets its jewels
  kWinOpen,      // the win panel opens (grading, gems, the record written)
  kLoseOpen,     // the lose panel opens
  kPanel,        // a result panel stands open
  kPlay,         // the rest of a level: slide, opening, swaps, cascades, refills
  kMenu,         // the rest of the menu scenes
  kKinds
};
constexpr const char* kKindNames[kKinds] = {"play_load", "classic_load", "map_first_load", "map_load",
                                            "other_load", "map_start",    "scene_start",    "board_fill",
                                            "win_open",   "lose_open",    "panel",          "play",
                                            "menu"};
// How many frames after the map is built count as its first frames.
constexpr int kMapStartFrames = 12;

struct KindResult {
  double worstCpu = 0;  // us, frames nobody preempted, the draw step left out
  int worstFrame = -1;  // which frame of the round that was
  double worstDrawCpu = 0;  // the draw step alone
  int frames = 0;
};

struct Result {
  bool ok = false;
  std::array<KindResult, kKinds> kinds{};
  double medianCpu = 0;
  int frames = 0;
  char failure[96] = {};
};

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

long Preemptions() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nivcsw;
}

bool UnderCallgrind() {
#ifdef GEMFALL_HAVE_CALLGRIND
  return RUNNING_ON_VALGRIND;
#else
  return false;
#endif
}

// Under callgrind (started with --collect-atstart=no), GEMFALL_FRAME_LOGIC_PROFILE="211,241"
// collects these frames only, the draw step left out: bench/frame_logic_instructions profiles
// each kind's worst frames that way, one a run.
struct FrameProfile {
  std::vector<int> frames;
  int frame = 0;
  void Init() {
    if (const char* p = std::getenv("GEMFALL_FRAME_LOGIC_PROFILE"))
      for (const char* c = p; *c;) {
        char* end = nullptr;
        frames.push_back(int(std::strtol(c, &end, 10)));
        if (end == c) break;
        c = *end ? end + 1 : end;
      }
  }
  bool on() const { return std::find(frames.begin(), frames.end(), frame) != frames.end(); }
  void Toggle() const {
#ifdef GEMFALL_HAVE_CALLGRIND
    if (on()) CALLGRIND_TOGGLE_COLLECT;
#endif
  }
  void Before() const { Toggle(); }
  void After() {
    Toggle();
    ++frame;
  }
  // Around the draw step.
  void Pause() const { Toggle(); }
  void Resume() const { Toggle(); }
};

gf::GameObject* ActiveObject(const char* name) {
  gf::GameObject* o = gf::GameObject::Find(name);
  return o && o->activeInHierarchy() ? o : nullptr;
}

template <class C>
C* FindComponent() {
  for (auto& o : gf::World::Get().objects())
    if (o->activeInHierarchy())
      if (C* c = o->GetComponent<C>()) return c;
  return nullptr;
}

class Round {
 public:
  Round(Result& out, bool trace) : out_(out), trace_(trace) {
    counter_.Init();
    // The draw step, timed apart and not counted with the logic.
    auto& world = gf::World::Get();
    draw_ = std::move(world.render);
    world.render = [this] {
      if (!draw_) return;
      counter_.Pause();
      const double c0 = ThreadCpuUs();
      draw_();
      drawCpu_ += ThreadCpuUs() - c0;
      counter_.Resume();
    };
  }
  ~Round() { gf::World::Get().render = std::move(draw_); }

  // Runs frames until done() holds, at most limit of them; false (with why) when it never did.
  bool RunUntil(const char* what, int limit, const std::function<bool()>& done) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    if (done()) return true;
    std::snprintf(out_.failure, sizeof out_.failure, "%s did not happen", what);
    return false;
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  std::vector<double> cpus;

 private:
  void Frame() {
    auto& world = gf::World::Get();
    const std::string scene0 = world.activeScene();
    const bool fill0 = JewelSpawn::isRespawn;
    const bool win0 = ActiveObject("WinUI") != nullptr, lose0 = ActiveObject("LoseUI") != nullptr;
    const long loads0 = loads;
    const bool start = sceneStart_;
    const long pre0 = Preemptions();
    drawCpu_ = 0;
    counter_.Before();
    const double c0 = ThreadCpuUs();
    world.RunFrame(1.0 / 60);
    const double cpu = ThreadCpuUs() - c0 - drawCpu_;
    const bool preempted = Preemptions() != pre0;
    const std::string& scene = world.activeScene();
    const bool win = ActiveObject("WinUI") != nullptr, lose = ActiveObject("LoseUI") != nullptr;
    sceneStart_ = loads != loads0;
    const bool mapLoad = loads != loads0 && scene == GlobalConsts::SCENE_MAP_SELECT;
    const int sinceMap = mapFrames_;
    mapFrames_ = mapLoad ? 0 : mapFrames_ + 1;
    Kind k;
    if (loads != loads0 && scene == GlobalConsts::SCENE_PLAY) k = MapLoader::Mode == 1 ? kPlayLoad : kClassicLoad;
    else if (mapLoad) k = mapsBuilt_++ == 0 ? kMapFirstLoad : kMapLoad;
    else if (loads != loads0) k = kOtherLoad;
    else if (scene == GlobalConsts::SCENE_MAP_SELECT && sinceMap < kMapStartFrames) k = kMapStart;
    else if (start) k = kSceneStart;
    else if (fill0 && !JewelSpawn::isRespawn) k = kBoardFill;
    else if (!win0 && win) k = kWinOpen;
    else if (!lose0 && lose) k = kLoseOpen;
    else if (win || lose) k = kPanel;
    else if (scene0 == GlobalConsts::SCENE_PLAY) k = kPlay;
    else k = kMenu;
    KindResult& r = out_.kinds[k];
    counter_.After();
    ++r.frames;
    if (!preempted) {
      if (cpu > r.worstCpu) r.worstFrame = int(cpus.size());
      r.worstCpu = std::max(r.worstCpu, cpu);
      r.worstDrawCpu = std::max(r.worstDrawCpu, drawCpu_);
    }
    cpus.push_back(cpu);
    if (trace_ && !preempted && cpu > 100)
      std::fprintf(stderr, "frame %zu %s: cpu %.1f us\n", cpus.size() - 1, kKindNames[k], cpu);
  }

 public:
  static inline long loads = 0;  // scene builds, counted by a part added to every scene

 private:
  Result& out_;
  bool trace_;
  bool sceneStart_ = false;
  int mapsBuilt_ = 0;
  int mapFrames_ = 1 << 20;  // frames since the map was last built
  FrameProfile counter_;
  std::function<void()> draw_;
  double drawCpu_ = 0;
};

bool Scene(const char* name) { return gf::World::Get().activeScene() == name; }

Result Measure(int level, unsigned seed) {
  namespace fs = std::filesystem;
  Result out;
  const fs::path dir = fs::temp_directory_path() / ("gemfall_frame_logic_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  gf::Paths::SetDataDir(dir.string());
  AppOptions options;
  options.backend = AppOptions::Backend::Headless;
  options.scene = GlobalConsts::SCENE_LOADING;
  options.seed = seed;
  options.logLevel = "error";
  gf::Random::InitState(seed);
  // The null backend: no drawing, but the input path the game reads.
  gf::Display display;
  if (!display.Open(gf::video::VideoKind::Null, gf::video::VideoOptions{})) return out;
  if (!StartGame(options)) return out;
  auto& world = gf::World::Get();
  for (const char* s : {GlobalConsts::SCENE_LOADING, GlobalConsts::SCENE_HOME, GlobalConsts::SCENE_WORD_SELECT,
                        GlobalConsts::SCENE_MAP_SELECT, GlobalConsts::SCENE_PLAY})
    world.ExtendScene(s, [] { ++Round::loads; });
  StoredKeys::HelpSeen.Set(1);  // how to play was read on an earlier day
  Round round(out, std::getenv("GEMFALL_FRAME_LOGIC_TRACE") != nullptr);
  const auto fail = [&](const char* why) {
    std::snprintf(out.failure, sizeof out.failure, "%s", why);
    return false;
  };
  const auto played = [&] {
    // The map, then the level as its button starts it: the loading picture over the map while
    // the play scene is built.
    WorldData::world = std::clamp(WorldOfLevel(level), 0, 2);
    round.RunFrames(90);  // the player looks at home a moment before choosing the map
    world.LoadScene(GlobalConsts::SCENE_MAP_SELECT);
    round.RunFrames(30);
    if (static_cast<int>(DataLoader::DataPlayer.size()) < level) return fail("no such level");
    MapLoader::MapPlayer = DataLoader::DataPlayer[static_cast<size_t>(level - 1)];
    MapLoader::Mode = 1;
    if (LoadingPanel::Instance) LoadingPanel::Instance->Show();
    world.LoadScene(GlobalConsts::SCENE_PLAY);
    Touch::autoplay = true;  // the hint player: no bot thinking inside the measured frames
    if (!round.RunUntil("the level's end", 60 * 300, [] { return ActiveObject("WinUI") || ActiveObject("LoseUI"); }))
      return false;
    round.RunFrames(90);
    // Next (or, lost, Retry), and that level left alone until its clock runs out.
    if (gf::GameObject* win = ActiveObject("WinUI")) win->GetComponent<WinUI>()->ClickedNextBtn();
    else if (gf::GameObject* lose = ActiveObject("LoseUI")) lose->GetComponent<LoseUI>()->ClickedRestartBtn();
    else return fail("the result panel closed by itself");
    Touch::autoplay = false;
    round.RunFrames(1);  // the scene the press asked for, without the panel it was pressed on
    if (!round.RunUntil("the lose panel", 60 * 300, [] { return ActiveObject("LoseUI") != nullptr; })) return false;
    round.RunFrames(90);
    if (!ActiveObject("LoseUI")) return fail("the lose panel closed by itself");
    ActiveObject("LoseUI")->GetComponent<LoseUI>()->ClickedHomeBtn();
    round.RunFrames(60);
    // Home, and a Classic game played until its clock runs out.
    world.LoadScene(GlobalConsts::SCENE_HOME);
    if (!round.RunUntil("the home scene", 10, [] { return Scene(GlobalConsts::SCENE_HOME); })) return false;
    round.RunFrames(90);
    Menumove* home = FindComponent<Menumove>();
    if (!home) return fail("no Classic button at home");
    home->LoadClassicScene();
    Touch::autoplay = true;
    if (!round.RunUntil("the Classic lose panel", 60 * 600, [] { return ActiveObject("LoseUI") != nullptr; }))
      return false;
    round.RunFrames(90);
    if (!ActiveObject("LoseUI")) return fail("the Classic lose panel closed by itself");
    ActiveObject("LoseUI")->GetComponent<LoseUI>()->ClickedHomeBtn();
    round.RunFrames(60);
    return Scene(GlobalConsts::SCENE_HOME) || fail("the Classic game did not end at home");
  };
  // The loading scene leaves for home by itself.
  out.ok = round.RunUntil("the home scene", 600, [] { return Scene(GlobalConsts::SCENE_HOME); }) && played();
  gf::PlayerPrefs::Close();
  display.Close();
  fs::remove_all(dir);
  auto& cpus = round.cpus;
  out.frames = int(cpus.size());
  if (!cpus.empty()) {
    std::nth_element(cpus.begin(), cpus.begin() + long(cpus.size() / 2), cpus.end());
    out.medianCpu = cpus[cpus.size() / 2];
  }
  return out;
}

void BM_RoundFrameLogic(benchmark::State& state) {
  const int level = int(state.range(0));
  for (auto _ : state) {
    const std::optional<Result> got = InChild<Result>([&] { return Measure(level, 2); });
    const Result r = got.value_or(Result{});
    if (!got || !r.ok) {
      state.SkipWithError(got && r.failure[0] ? r.failure : "the round did not finish");
      return;
    }
    auto most = [&](const std::string& name, double v) {
      auto& c = state.counters[name];
      c = std::max(double(c), v);
    };
    const bool listed = std::getenv("GEMFALL_FRAME_LOGIC_WORST") != nullptr;
    for (int k = 0; k < kKinds; ++k) {
      const KindResult& kr = r.kinds[size_t(k)];
      if (kr.frames == 0) continue;
      most(std::string(kKindNames[k]) + "_us", kr.worstCpu);
      // The worst frame of each kind, for bench/frame_logic_instructions to count.
      if (listed) std::printf("worst %d %s %d %.1f\n", level, kKindNames[k], kr.worstFrame, kr.worstCpu);
    }
    double drawCpu = 0;
    for (const KindResult& kr : r.kinds) drawCpu = std::max(drawCpu, kr.worstDrawCpu);
    most("draw_step_us", drawCpu);
    most("median_us", r.medianCpu);
    most("frames", r.frames);
  }
}
// Level 1 (open board), 30 (locks and ice) and 120 (the second world), each followed by the next.
// One run under callgrind: it only profiles.
BENCHMARK(BM_RoundFrameLogic)->Arg(1)->Arg(30)->Arg(120)->Iterations(UnderCallgrind() ? 1 : 3)->Unit(benchmark::kMillisecond);

}  // namespace
