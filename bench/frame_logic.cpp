// The game logic of every frame of a whole Arcade level, headless (no drawing): the play scene's
// load and board build, the opening, the auto-played level and the win panel opening with its
// store write, into a real settings file. Reports the worst frame, the board-build frame (the
// one the scene load runs in), the win frame (the one the win panel opens in) and the median,
// each the most over the runs.
// Each run is a child process on a fresh data folder, as a player's start would be: the scene
// registry lives for the whole process. GEMFALL_FRAME_LOGIC_TRACE=1 prints frames over 100 us.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/game_start.hpp"
#include "app/options.hpp"
#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "level/menu.hpp"
#include "platform/settings/player_prefs.hpp"

namespace {

struct Result {
  bool ok = false;
  // Thread CPU time (what the frame's logic costs, whoever else shares the machine) and wall
  // time (what the player waits, a wait on the disk included) of the worst frame, of the frame
  // that loads the play scene, and of the one the win panel opens in.
  double worstCpu = 0, worstWall = 0, loadCpu = 0, winCpu = 0, winWall = 0, medianCpu = 0;
  int worstCpuFrame = -1, worstWallFrame = -1, frames = 0;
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

Result Measure(int level, unsigned seed) {
  namespace fs = std::filesystem;
  Result out;
  const fs::path dir = fs::temp_directory_path() / ("gemfall_frame_logic_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  gf::Paths::SetDataDir(dir.string());
  AppOptions options;
  options.backend = AppOptions::Backend::Headless;
  options.level = level;
  options.autoplay = true;
  options.autoplayHint = true;  // the hint player: no bot thinking inside the measured frames
  options.seed = seed;
  options.logLevel = "error";
  gf::Random::InitState(seed);
  // The null backend: no drawing, but the input path the game reads.
  gf::Display display;
  if (!display.Open(gf::video::VideoKind::Null, gf::video::VideoOptions{})) return out;
  if (!StartGame(options)) return out;
  auto& world = gf::World::Get();
  const bool trace = std::getenv("GEMFALL_FRAME_LOGIC_TRACE") != nullptr;
  std::vector<double> cpus;
  int wonAt = -1;
  for (int f = 0; f < 60 * 300 && (wonAt < 0 || f < wonAt + 120); ++f) {
    const bool winBefore = Menu::IsWin;
    const long pre0 = Preemptions();
    const double c0 = ThreadCpuUs();
    const auto t0 = std::chrono::steady_clock::now();
    world.RunFrame(1.0 / 60);
    const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = ThreadCpuUs() - c0;
    // A frame another process pushed off the processor says nothing about the game.
    const bool preempted = Preemptions() != pre0;
    cpus.push_back(cpu);
    if (f == 0) out.loadCpu = cpu;
    if (!winBefore && Menu::IsWin && wonAt < 0) {
      wonAt = f;
      out.winCpu = cpu;
      out.winWall = wall;
    }
    if (cpu > out.worstCpu) {
      out.worstCpu = cpu;
      out.worstCpuFrame = f;
    }
    if (!preempted && wall > out.worstWall) {
      out.worstWall = wall;
      out.worstWallFrame = f;
    }
    if (trace && (cpu > 100 || (!preempted && wall > 150)))
      std::fprintf(stderr, "frame %d: cpu %.1f us, wall %.1f us%s%s\n", f, cpu, wall, preempted ? " (preempted)" : "",
                   Menu::IsWin ? " (won)" : "");
  }
  gf::PlayerPrefs::Close();
  display.Close();
  fs::remove_all(dir);
  out.frames = int(cpus.size());
  std::nth_element(cpus.begin(), cpus.begin() + long(cpus.size() / 2), cpus.end());
  out.medianCpu = cpus[cpus.size() / 2];
  out.ok = wonAt >= 0;
  return out;
}

void BM_LevelFrameLogic(benchmark::State& state) {
  const int level = int(state.range(0));
  int runs = 0;
  for (auto _ : state) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFd[0]);
      Result r = Measure(level, 2);
      const bool sent = ::write(pipeFd[1], &r, sizeof r) == sizeof r;
      _exit(sent ? 0 : 1);
    }
    ::close(pipeFd[1]);
    Result r;
    const bool got = ::read(pipeFd[0], &r, sizeof r) == sizeof r;
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!got || !r.ok) {
      state.SkipWithError("the level did not end in a win");
      return;
    }
    ++runs;
    auto most = [&](const char* name, double v) {
      auto& c = state.counters[name];
      c = std::max(double(c), v);
    };
    most("worst_cpu_us", r.worstCpu);
    most("worst_cpu_frame", r.worstCpuFrame);
    most("worst_wall_us", r.worstWall);
    most("worst_wall_frame", r.worstWallFrame);
    most("load_cpu_us", r.loadCpu);
    most("win_cpu_us", r.winCpu);
    most("win_wall_us", r.winWall);
    most("median_cpu_us", r.medianCpu);
    most("frames", r.frames);
  }
}
BENCHMARK(BM_LevelFrameLogic)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
