// The goal-aware player: one decision on a full board with the most swaps on offer, and whole
// auto-played levels of the real program per CPU second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/bot.hpp"
#include "board/cell_script.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "engine/engine.hpp"
#include "game_cpu.hpp"

namespace {

// Of many random fills of a full three-layer board, the one that offers the most swaps.
void BuildBusiestBoard(JewelSpawn* spawn) {
  CellScript::GribCreate(FilledGrid(3));
  MapLoader::Mode = 1;
  MapLoader::CellNotEmpty = 63;
  std::mt19937 rng(5);
  BoardGrid best{};
  size_t most = 0;
  for (int trial = 0; trial < 200; ++trial) {
    BoardGrid k;
    for (auto& col : k)
      for (int& v : col) v = int(rng() % 6);
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        if (Jewel* j = JewelSpawn::At(x, y)) gf::GameObject::Destroy(j->gameObject());
        JewelSpawn::JewelList[x][y] = nullptr;
        spawn->CreateJewel(x, y, k[x][y], float(y));
      }
    const size_t n = Bot::Swaps({100, 117.5f}).size();
    if (n > most) {
      most = n;
      best = k;
    }
  }
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      if (Jewel* j = JewelSpawn::At(x, y)) gf::GameObject::Destroy(j->gameObject());
      JewelSpawn::JewelList[x][y] = nullptr;
      spawn->CreateJewel(x, y, best[x][y], float(y));
    }
}

void BM_BotDecisionFullBoard(benchmark::State& state) {
  gf::World::Get().Clear();
  gf::Random::InitState(1);
  gf::GameObject::Create("Cells")->AddComponent<CellScript>();
  JewelSpawn* spawn = gf::GameObject::Create("Jewels")->AddComponent<JewelSpawn>();
  BuildBusiestBoard(spawn);
  state.counters["swaps_on_offer"] = double(Bot::Swaps({10, 117.5f}).size());
  for (auto _ : state) benchmark::DoNotOptimize(Bot::Choose({10, 117.5f}));
  gf::World::Get().Clear();
}
BENCHMARK(BM_BotDecisionFullBoard)->Unit(benchmark::kMicrosecond);

// The child's own CPU seconds for one headless auto-played level, start-up included.
double PlayLevel(int level, int seed, const std::string& dataDir) {
  return GameCpuSeconds({"--headless", "--data-dir", dataDir, "--level", std::to_string(level), "--seed",
                         std::to_string(seed), "--autoplay", "--log-level", "off"});
}

// Levels 1, 101 and 201 in turn (one per world), each seed once.
void BM_AutoplayedLevelsPerCpuSecond(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gemfall_bot_bench_" + std::to_string(::getpid()));
  int i = 0;
  double cpu = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    const double s = PlayLevel(1 + 100 * (i % 3), 1 + i, (dir / "data").string());
    ++i;
    if (s < 0) {
      state.SkipWithError("the game program did not run");
      break;
    }
    cpu += s;
    state.SetIterationTime(s);
  }
  fs::remove_all(dir);
  state.counters["levels_per_cpu_s"] = cpu > 0 ? double(i) / cpu : 0;
}
BENCHMARK(BM_AutoplayedLevelsPerCpuSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
