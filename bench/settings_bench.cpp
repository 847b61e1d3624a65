// Stored settings: what a write costs the frame that makes it (a hand-off to the writer thread),
// what reaching the disk takes (the write and its commit, waited for), a read, and the
// per-frame completion check with nothing under way.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/settings/player_prefs.hpp"
#include "temp_store.hpp"


namespace {

// The frame's part; the commits pile up behind and are folded into few syncs.
void BM_SetInt(benchmark::State& state) {
  gf::bench::TempStore store("bench");
  int i = 0;
  for (auto _ : state) gf::PlayerPrefs::SetInt("CoinInGame", ++i);
  gf::PlayerPrefs::Flush();  // after the timed loop
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

// One write until it is on disk (synced): the wait no frame takes any more.
void BM_SetIntUntilDurable(benchmark::State& state) {
  gf::bench::TempStore store("bench");
  int i = 0;
  for (auto _ : state) {
    gf::PlayerPrefs::SetInt("CoinInGame", ++i);
    gf::PlayerPrefs::Flush();
  }
}
BENCHMARK(BM_SetIntUntilDurable)->Unit(benchmark::kMicrosecond);

// The win's commit as the win panel makes it: wallet, best score and a whole level record.
void BM_WinTransaction(benchmark::State& state) {
  gf::bench::TempStore store("bench");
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
  gf::bench::TempStore store("bench");
  for (auto _ : state) gf::PlayerPrefs::RunCompletions();
}
BENCHMARK(BM_RunCompletionsIdle);

void BM_GetInt(benchmark::State& state) {
  gf::bench::TempStore store("bench");
  gf::PlayerPrefs::SetInt("CoinInGame", 1234);
  for (auto _ : state) benchmark::DoNotOptimize(gf::PlayerPrefs::GetInt("CoinInGame"));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

void BM_GetIntAbsent(benchmark::State& state) {
  gf::bench::TempStore store("bench");
  for (auto _ : state) benchmark::DoNotOptimize(gf::PlayerPrefs::GetInt("WORLD2GROUPMAP", 0));
}
BENCHMARK(BM_GetIntAbsent)->Unit(benchmark::kMicrosecond);

}  // namespace
