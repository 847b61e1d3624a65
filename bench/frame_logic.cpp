// The game logic of every frame of a whole Arcade level, headless (no drawing): the play scene's
// load and board build, the opening, the auto-played level and the win panel opening with its
// store write, into a real settings file. Reports the worst frame, the board-build frame (the
// one the scene load runs in), the win frame (the one the win panel opens in) and the median.
// Each run is a child process on a fresh data folder, as a player's start would be: the scene
// registry lives for the whole process. GEMFALL_FRAME_LOGIC_TRACE=1 prints frames over 100 us.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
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
#include "level/menu.hpp"
#include "platform/settings/player_prefs.hpp"

namespace {

struct Result {
  bool ok = false;
  double worst = 0, build = 0, win = 0, median = 0;
  int worstFrame = -1, frames = 0;
};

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
  options.seed = seed;
  options.logLevel = "error";
  if (!StartGame(options)) return out;
  auto& world = gf::World::Get();
  const bool trace = std::getenv("GEMFALL_FRAME_LOGIC_TRACE") != nullptr;
  std::vector<double> times;
  bool sawWin = false;
  for (int f = 0; f < 60 * 300 && !(sawWin && f > out.worstFrame + 120); ++f) {
    const bool winBefore = Menu::IsWin;
    const auto t0 = std::chrono::steady_clock::now();
    world.RunFrame(1.0 / 60);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    times.push_back(us);
    // The first frame loads the play scene: its builder lays out the board's cells.
    if (f == 0) out.build = us;
    if (!winBefore && Menu::IsWin && !sawWin) {
      sawWin = true;
      out.win = us;
    }
    if (us > out.worst) {
      out.worst = us;
      out.worstFrame = f;
    }
    if (trace && us > 100) std::fprintf(stderr, "frame %d: %.1f us%s\n", f, us, Menu::IsWin ? " (won)" : "");
  }
  gf::PlayerPrefs::Close();
  fs::remove_all(dir);
  out.frames = int(times.size());
  std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
  out.median = times[times.size() / 2];
  out.ok = sawWin;
  return out;
}

void BM_LevelFrameLogic(benchmark::State& state) {
  const int level = int(state.range(0));
  Result sum, worst;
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
      Result r = Measure(level, 2 + unsigned(runs));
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
    sum.build += r.build;
    sum.win += r.win;
    sum.median += r.median;
    worst.worst = std::max(worst.worst, r.worst);
    worst.build = std::max(worst.build, r.build);
    worst.win = std::max(worst.win, r.win);
    sum.frames += r.frames;
  }
  state.counters["worst_us"] = worst.worst;
  state.counters["build_us"] = sum.build / runs;
  state.counters["build_max_us"] = worst.build;
  state.counters["win_us"] = sum.win / runs;
  state.counters["win_max_us"] = worst.win;
  state.counters["median_us"] = sum.median / runs;
  state.counters["frames"] = double(sum.frames) / runs;
}
BENCHMARK(BM_LevelFrameLogic)->Arg(1)->Arg(30)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
