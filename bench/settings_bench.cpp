// Cost of one stored-settings write (committed to disk before it returns) and one read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/settings/player_prefs.hpp"

namespace fs = std::filesystem;

namespace {

// A fresh store in a temporary folder for each benchmark.
struct TempStore {
  fs::path dir = fs::temp_directory_path() / ("gemfall-bench-" + std::to_string(getpid()));
  TempStore() {
    fs::create_directories(dir);
    gf::PlayerPrefs::Open((dir / "settings.db").string());
  }
  ~TempStore() {
    gf::PlayerPrefs::Close();
    fs::remove_all(dir);
  }
};

void BM_SetInt(benchmark::State& state) {
  TempStore store;
  int i = 0;
  for (auto _ : state) gf::PlayerPrefs::SetInt("CoinInGame", ++i);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  TempStore store;
  gf::PlayerPrefs::SetInt("CoinInGame", 1234);
  for (auto _ : state) benchmark::DoNotOptimize(gf::PlayerPrefs::GetInt("CoinInGame"));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

void BM_GetIntAbsent(benchmark::State& state) {
  TempStore store;
  for (auto _ : state) benchmark::DoNotOptimize(gf::PlayerPrefs::GetInt("WORLD2GROUPMAP", 0));
}
BENCHMARK(BM_GetIntAbsent)->Unit(benchmark::kMicrosecond);

}  // namespace
