// The level's hot spots: the progress record's XML both ways, reading it from the store, and
// frames of a running top panel.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "board/map_loader.hpp"
#include "engine/engine.hpp"
#include "level/freeze_particles.hpp"
#include "level/level_scenes.hpp"
#include "level/menu.hpp"
#include "progress/data_manager.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/player_data_serializer.hpp"
#include "util/global_consts.hpp"

namespace {

std::vector<Player> FullRecord() {
  std::vector<Player> v;
  for (int l = 1; l <= 297; ++l) v.push_back(Player{l, "1-01", l < 120, l % 4, 1000L * l});
  return v;
}

void BM_RecordToXml(benchmark::State& state) {
  const auto maps = FullRecord();
  for (auto _ : state) benchmark::DoNotOptimize(PlayerDataSerializer::ToXml(maps));
}
BENCHMARK(BM_RecordToXml);

// A text read for the first time: more records than the parser remembers, in turn.
void BM_RecordParse(benchmark::State& state) {
  std::vector<std::string> xml;
  for (int n = 0; n < 8; ++n) {
    auto maps = FullRecord();
    maps[0].HightScore = n;
    xml.push_back(PlayerDataSerializer::ToXml(maps));
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PlayerDataSerializer::Parse(xml[i++ % xml.size()]));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml[0].size()));
}
BENCHMARK(BM_RecordParse);

// A text read again (a win reads the seed and the stored record back): remembered.
void BM_RecordParseAgain(benchmark::State& state) {
  const std::string xml = PlayerDataSerializer::ToXml(FullRecord());
  for (auto _ : state) benchmark::DoNotOptimize(PlayerDataSerializer::Parse(xml));
}
BENCHMARK(BM_RecordParseAgain);

// What a recorded win costs in the store: read the record, replace two entries, write it back.
void BM_RecordWinInStore(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / ("gemfall_level_bench_" + std::to_string(::getpid()) + ".db");
  gf::PlayerPrefs::Open(path.string());
  gf::PlayerPrefs::SetString("FIRSSSTTIME", "False");
  gf::PlayerPrefs::SetString("DATA", PlayerDataSerializer::ToXml(FullRecord()));
  for (auto _ : state) {
    PlayerDataSerializer r;
    r.Maps = r.LoadPref();
    r.Update(5, Player{5, "1-05", true, 3, 60000});
    r.Update(6, Player{6, "1-06", true, 0, 0});
  }
  gf::PlayerPrefs::Close();
  std::filesystem::remove(path);
}
BENCHMARK(BM_RecordWinInStore)->Unit(benchmark::kMicrosecond);

// One frame of a play scene holding only the running top panel and a filling score bar.
void BM_TopPanelFrame(benchmark::State& state) {
  gf::World::Get().Clear();
  gf::Time::Reset();
  MapLoader::Mode = 0;
  MapLoader::time = MapLoader::TIMEPLAYER = 100;
  auto* top = gf::GameObject::Create("TopPanel");
  auto* menu = top->AddComponent<Menu>();
  menu->timeForEndless = 1e9f;
  gf::World::Get().RunFrame(1.0 / 60);
  Menu::isRun = true;
  for (auto _ : state) {
    if (menu->runningCoroutines() < 8) menu->scoreinc(100);
    Menu::scorebar = 0;
    gf::World::Get().RunFrame(1.0 / 60);
  }
  gf::World::Get().Clear();
}
BENCHMARK(BM_TopPanelFrame);

// One frame of the level's part of the play scene while boosters run: a freeze with its snow
// and icy sky, and an armed booster's announcement bought again as soon as it ends.
void BM_BoosterFrame(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / ("gemfall_booster_bench_" + std::to_string(::getpid()) + ".db");
  gf::PlayerPrefs::Open(path.string());
  gf::World::Get().Clear();
  gf::Time::Reset();
  auto& world = gf::World::Get();
  world.RegisterScene(GlobalConsts::SCENE_PLAY, [] {});
  RegisterLevelScenes();
  MapLoader::Mode = 1;
  MapLoader::MapPlayer = Player{3, "1-03", true, 0, 0};
  MapLoader::time = MapLoader::TIMEPLAYER = 1e6f;
  world.LoadSceneNow(GlobalConsts::SCENE_PLAY);
  for (int i = 0; i < 360; ++i) world.RunFrame(1.0 / 60);
  Menu* menu = Menu::Find();
  DataManager::Instance->AddCoins(100000000);
  auto* fx = menu->particleFreeSpin->GetComponent<FreezeParticles>();
  double flakes = 0;
  int64_t frame = 0;
  for (auto _ : state) {
    // A purchase writes the wallet through to the store: one every 2.3 s, as fast as a player.
    if (Menu::isUsedFreeze == 0) menu->ClickedIsFreezeTimeItem();
    if (++frame % 138 == 0) {
      Menu::isBoom = 0;
      menu->CheckForActiveAllItem();
      menu->ClickedIsBoomItem();
    }
    world.RunFrame(1.0 / 60);
    flakes += fx->flakes();
  }
  state.counters["flakes"] = flakes / static_cast<double>(state.iterations());
  world.Clear();
  DataManager::Instance = nullptr;
  gf::PlayerPrefs::Close();
  std::filesystem::remove(path);
}
BENCHMARK(BM_BoosterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
