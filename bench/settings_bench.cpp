// Stored settings: what a write costs the frame that makes it (a hand-off to the writer thread),
// what reaching the disk takes (the write and its commit, waited for), a read, and the
// per-frame completion check with nothing under way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

// The frame's part; the commits pile up behind and are folded into few syncs.
void BM_SetInt(benchmark::State& state) {
  TempStore store;
  int i = 0;
  for (auto _ : state) gf::PlayerPrefs::SetInt("CoinInGame", ++i);
  gf::PlayerPrefs::Flush();  // after the timed loop
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

// One write until it is on disk (synced): the wait no frame takes any more.
void BM_SetIntUntilDurable(benchmark::State& state) {
  TempStore store;
  int i = 0;
  for (auto _ : state) {
    gf::PlayerPrefs::SetInt("CoinInGame", ++i);
    gf::PlayerPrefs::Flush();
  }
}
BENCHMARK(BM_SetIntUntilDurable)->Unit(benchmark::kMicrosecond);

// The win's commit as the win panel makes it: wallet, best score and a whole level record.
void BM_WinTransaction(benchmark::State& state) {
  TempStore store;
  const std::string record(40000, 'x');
  int i = 0;
  for (auto _ : state) {
    ++i;
    gf::PlayerPrefs::Transaction([&] {
      gf::PlayerPrefs::SetInt("CoinInGame", i);
      gf::PlayerPrefs::SetInt("Best", i);
      gf::PlayerPrefs::SetMadeString("DATA", [record, i] { return record + std::to_string(i); });
      gf::PlayerPrefs::SetInt("bestlevels", i);
    });
    state.PauseTiming();
    gf::PlayerPrefs::Flush();  // one win at a time, as a player wins them
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WinTransaction)->Unit(benchmark::kMicrosecond);

void BM_RunCompletionsIdle(benchmark::State& state) {
  TempStore store;
  for (auto _ : state) gf::PlayerPrefs::RunCompletions();
}
BENCHMARK(BM_RunCompletionsIdle);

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
