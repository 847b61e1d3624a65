// Frame loop costs on the null backend: per object with an Update, per resumed timed step, a
// scene that is mostly switched-off pooled objects, whole headless auto-played levels of the
// real program per CPU second, and (for comparison) one offscreen frame of a full board of
// pictures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game_cpu.hpp"

namespace {

class Spinner : public gf::Component {
 public:
  float angle = 0;
  void Update() override { gameObject()->localRotationZ = angle += gf::Time::deltaTime * 90.f; }
};

class Waiter : public gf::Component {
 public:
  bool useSeconds = false;
  int64_t wakes = 0;
  void Start() override { StartCoroutine(Loop()); }
  gf::Routine Loop() {
    while (true) {
      if (useSeconds) co_await gf::Seconds(0.f);
      else co_await gf::NextFrame();
      ++wakes;
    }
  }
};

void Fresh(gf::Display& d, gf::video::VideoKind kind) {
  gf::World::Get().Clear();
  gf::Time::Reset();
  gf::video::VideoOptions o;
  d.Open(kind, o);
}

// Time per frame with N updated objects; items = object updates.
void BM_FrameLoopPerObject(benchmark::State& state) {
  gf::Display d;
  Fresh(d, gf::video::VideoKind::Null);
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) gf::GameObject::Create("spinner")->AddComponent<Spinner>();
  gf::World::Get().RunFrame(1.0 / 60);  // Starts out of the way
  for (auto _ : state) gf::World::Get().RunFrame(d.NextFrameSeconds());
  state.SetItemsProcessed(state.iterations() * n);
  gf::World::Get().Clear();
}
BENCHMARK(BM_FrameLoopPerObject)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

// Time per frame with N timed steps resumed every frame; items = resumes.
void BM_TimedStepResume(benchmark::State& state) {
  gf::Display d;
  Fresh(d, gf::video::VideoKind::Null);
  const int n = int(state.range(0));
  const bool seconds = state.range(1) != 0;
  for (int i = 0; i < n; ++i) gf::GameObject::Create("waiter")->AddComponent<Waiter>()->useSeconds = seconds;
  gf::World::Get().RunFrame(1.0 / 60);
  for (auto _ : state) gf::World::Get().RunFrame(d.NextFrameSeconds());
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel(seconds ? "Seconds(0)" : "NextFrame");
  gf::World::Get().Clear();
}
BENCHMARK(BM_TimedStepResume)->Args({100, 0})->Args({1000, 0})->Args({1000, 1})->Args({10000, 0});

// Without an Update of its own: the loop calls it once and then leaves it out.
class Quiet : public gf::Component {};

// What a play scene looks like to the loop: a few live objects among many pooled ones that are
// switched off, objects with nothing to update, and steps waiting a long time. Per frame; items =
// objects.
void BM_FrameLoopMostlyIdle(benchmark::State& state) {
  gf::Display d;
  Fresh(d, gf::video::VideoKind::Null);
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* go = gf::GameObject::Create("pooled");
    go->AddComponent<Spinner>();
    go->AddComponent<Quiet>();
    if (i % 10 == 0) go->AddComponent<Waiter>()->useSeconds = true;
    if (i % 10 != 0) go->SetActive(false);
  }
  gf::World::Get().RunFrame(1.0 / 60);
  for (auto _ : state) gf::World::Get().RunFrame(d.NextFrameSeconds());
  state.SetItemsProcessed(state.iterations() * n);
  gf::World::Get().Clear();
}
BENCHMARK(BM_FrameLoopMostlyIdle)->Arg(1000)->Arg(10000);

// The CPU seconds of one headless auto-played run of the game program, start-up included.
double RunGame(int level, int frames, const std::string& dataDir) {
  return GameCpuSeconds({"--headless", "--data-dir", dataDir, "--level", std::to_string(level), "--seed", "1",
                         "--autoplay", "--frames", std::to_string(frames), "--log-level", "off"});
}

// `gemfall --headless --level L --autoplay --frames 20000 --seed 1`: frames per CPU second of
// the whole run (the figure headless tests and bots live by), and the cost of one frame once the
// level is going (the difference to a 2,000-frame run, so start-up drops out). Iteration time =
// the long run's CPU time.
void BM_HeadlessLevelFrames(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int level = int(state.range(0));
  constexpr int kLong = 20000, kShort = 2000;
  const fs::path dir = fs::temp_directory_path() / ("gemfall_frame_loop_" + std::to_string(::getpid()));
  double longCpu = 0, shortCpu = 0;
  int runs = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    const double l = RunGame(level, kLong, (dir / "long").string());
    const double s = RunGame(level, kShort, (dir / "short").string());
    if (l < 0 || s < 0) {
      state.SkipWithError("the game program did not run");
      break;
    }
    longCpu += l;
    shortCpu += s;
    ++runs;
    state.SetIterationTime(l);
  }
  fs::remove_all(dir);
  if (runs == 0) return;
  state.counters["frames_per_cpu_s"] = double(runs) * kLong / longCpu;
  state.counters["us_per_frame"] = 1e6 * (longCpu - shortCpu) / (double(runs) * (kLong - kShort));
}
BENCHMARK(BM_HeadlessLevelFrames)->Arg(12)->Arg(120)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// One offscreen 540x960 frame of a 7x9 board of SVG pictures over a background.
void BM_OffscreenBoardFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "gemfall_bench_art";
  fs::create_directories(dir / "art");
  std::ofstream(dir / "art" / "gem.svg")
      << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><circle cx='32' cy='32' r='28' "
         "fill='#e33' stroke='#fff' stroke-width='4'/></svg>";
  std::string oldRoot = gf::Resources::assetsRoot();
  gf::Resources::SetAssetsRoot(dir.string());
  gf::Display d;
  Fresh(d, gf::video::VideoKind::Offscreen);
  gf::GameObject::Create("Main Camera")->AddComponent<gf::Camera>();
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) {
      auto* go = gf::GameObject::Create("gem");
      go->localPosition = {x - 3.f, y - 4.f, 0};
      go->AddComponent<gf::SpriteRenderer>("art/gem", gf::Vec2{0.9f, 0.9f});
    }
  gf::World::Get().RunFrame(1.0 / 60);
  for (auto _ : state) gf::World::Get().RunFrame(d.NextFrameSeconds());
  state.SetItemsProcessed(state.iterations() * 63);
  gf::World::Get().Clear();
  d.Close();
  gf::Resources::SetAssetsRoot(oldRoot);
  fs::remove_all(dir);
}
BENCHMARK(BM_OffscreenBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
