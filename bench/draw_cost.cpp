// What each scene sends to the rasteriser per frame, drawn offscreen at the window's default
// size: draws, pixels filled (in window areas), clip changes, the share of frames drawn at all
// and of frames that reused the cached lower layer, with frame reuse (unchanged frames skipped,
// unchanged lower layers cached) off (argument 0) and on (1), and in a real window with frame
// reuse on (2: what a window's renderer sends, where frames may be drawn only around their
// changes; needs a display, e.g. under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1). Each scene runs
// in a child process, as the program would: the game's scene registry lives for the whole
// process.
// GEMFALL_DRAW_COST_TRACE=1 prints every measured frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/game_start.hpp"
#include "app/options.hpp"
#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "platform/video/sdl/sdl_renderer.hpp"

namespace {

constexpr int kFrames = 300;

struct Result {
  bool ok = false;
  double seconds = 0, draws = 0, windows = 0, clips = 0, drawn = 0, cached = 0, built = 0;
};

Result Measure(AppOptions options, bool reuse, bool inWindow, int skip) {
  namespace fs = std::filesystem;
  Result out;
  const fs::path dir = fs::temp_directory_path() / ("gemfall_draw_cost_" + std::to_string(::getpid()));
  gf::Paths::SetDataDir(dir.string());
  gf::Random::InitState(5);
  gf::Display display;
  gf::video::VideoOptions vo;
  vo.vsync = false;
  vo.resizable = false;
  if (!display.Open(inWindow ? gf::video::VideoKind::Window : gf::video::VideoKind::Offscreen, vo)) return out;
  auto* r = static_cast<gf::video::SdlRenderer*>(display.video()->renderer());
  r->SetReuse(reuse);
  options.backend = inWindow ? AppOptions::Backend::Window : AppOptions::Backend::Offscreen;
  options.frames = kFrames;  // a limit, so an auto-played level does not end the run on its own
  if (!StartGame(options)) return out;
  auto& world = gf::World::Get();
  for (int i = 0; i < skip; ++i) world.RunFrame(1.0 / 60);  // past the scene's opening
  const double window = double(vo.width) * vo.height;
  const bool trace = std::getenv("GEMFALL_DRAW_COST_TRACE") != nullptr;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) {
    world.RunFrame(1.0 / 60);
    auto s = r->lastFrameStats();
    out.draws += s.draws;
    out.windows += s.pixels / window;
    out.clips += s.clipChanges;
    out.drawn += s.drawn;
    out.cached += s.layerCached;
    out.built += s.layerBuilt;
    if (trace)
      std::fprintf(stderr, "draws %d, windows %.2f, clips %d, layer %s\n", s.draws, s.pixels / window, s.clipChanges,
                   s.layerBuilt ? "built" : s.layerCached ? "cached" : "-");
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.ok = true;
  display.Close();
  fs::remove_all(dir);
  return out;
}

void DrawCost(benchmark::State& state, AppOptions options, int skip = 120) {
  int fds[2];
  if (::pipe(fds) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    Result r = Measure(options, state.range(0) != 0, state.range(0) == 2, skip);
    ssize_t put = ::write(fds[1], &r, sizeof r);
    ::_exit(put == ssize_t(sizeof r) ? 0 : 1);
  }
  ::close(fds[1]);
  Result r;
  ssize_t got = child > 0 ? ::read(fds[0], &r, sizeof r) : -1;
  ::close(fds[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  if (got != ssize_t(sizeof r) || !r.ok) {
    state.SkipWithError(state.range(0) == 2 ? "no window (is there a display?)" : "the scene did not run");
    return;
  }
  for (auto _ : state) state.SetIterationTime(r.seconds / kFrames);
  state.counters["draws/frame"] = r.draws / kFrames;
  state.counters["windows filled/frame"] = r.windows / kFrames;
  state.counters["clip changes/frame"] = r.clips / kFrames;
  state.counters["frames drawn %"] = 100 * r.drawn / kFrames;
  state.counters["layer reused %"] = 100 * (r.cached - r.built) / kFrames;
  state.counters["layer built %"] = 100 * r.built / kFrames;
}

AppOptions Scene(const char* name) {
  AppOptions o;
  o.scene = name;
  return o;
}
AppOptions Play(int level, bool classic, bool autoplay) {
  AppOptions o;
  if (!classic) o.level = level;
  o.classic = classic;
  o.autoplay = autoplay;
  o.seed = 7;
  return o;
}

void BM_DrawCost_Home(benchmark::State& s) { DrawCost(s, Scene("HomeScene")); }
// The home screen's first five seconds: buttons popping in, the veil lifting, the logo's breath.
void BM_DrawCost_HomeOpening(benchmark::State& s) { DrawCost(s, Scene("HomeScene"), 0); }
void BM_DrawCost_Map(benchmark::State& s) { DrawCost(s, Scene("MapSelect")); }
void BM_DrawCost_Level30Idle(benchmark::State& s) { DrawCost(s, Play(30, false, false)); }
void BM_DrawCost_Level30Autoplay(benchmark::State& s) { DrawCost(s, Play(30, false, true)); }
void BM_DrawCost_ClassicAutoplay(benchmark::State& s) { DrawCost(s, Play(0, true, true)); }

// Time is the child's wall time per frame, drawing included.
#define GF_DRAW_COST(fn) \
  BENCHMARK(fn)->Arg(0)->Arg(1)->Arg(2)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond)
GF_DRAW_COST(BM_DrawCost_Home);
GF_DRAW_COST(BM_DrawCost_HomeOpening);
GF_DRAW_COST(BM_DrawCost_Map);
GF_DRAW_COST(BM_DrawCost_Level30Idle);
GF_DRAW_COST(BM_DrawCost_Level30Autoplay);
GF_DRAW_COST(BM_DrawCost_ClassicAutoplay);

}  // namespace
