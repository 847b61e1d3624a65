// What a deposit click costs the frame that makes it: the deposit panel's PayPal button on the
// pay-centre path, whose order goes into the journal in a real store before its launch may go
// out. Wall time, since a frame that waits for the disk is idle, not busy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_start.hpp"
#include "platform/settings/player_prefs.hpp"
#include "temp_store.hpp"


namespace {

void BM_PaypalClick(benchmark::State& state) {
  gf::bench::TempStore store("deposit-bench");
  gf::World::Get().Clear();
  gf::Time::Reset();
  DepositStart::CreateObjects();
  gf::World::Get().RunFrame(1.0 / 60);
  NetWork::Commodity c;
  c.id = 2;
  c.productId = "Package99Gems";
  c.amount = 1.99;
  auto* panel = DepositInfoUI::Instance;
  for (auto _ : state) {
    state.PauseTiming();
    panel->Show(c);
    state.ResumeTiming();
    panel->OnPaypal->Click();
    state.PauseTiming();
    // The order's completion, and a journal as small as before for the next click.
    gf::PlayerPrefs::Flush();
    DepositJournal::active.clear();
    gf::PlayerPrefs::SetString(DepositJournal::StoreKey, "[]");
    gf::PlayerPrefs::Flush();
    state.ResumeTiming();
  }
  gf::World::Get().Clear();
}
BENCHMARK(BM_PaypalClick)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
