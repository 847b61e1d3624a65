// Board speed: the possible-move search, one run check, one refill pass, a whole autoplayed level,
// and one offscreen frame of a full board drawn from the art.
#include <benchmark/benchmark.h>

#include "board/board_scenes.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/jewel_controller.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/possible_move.hpp"
#include "board/process_abc.hpp"
#include "board/touch.hpp"
#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "level/menu.hpp"

namespace {

BoardGrid MoveFree() {
  BoardGrid g;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) g[x][y] = (x + 3 * y) % 6;
  return g;
}

// Worst case: a board without any swap is searched through every position.
void BM_PossibleMoveSearch(benchmark::State& state) {
  const BoardGrid codes = FilledGrid(1), kinds = MoveFree();
  for (auto _ : state) benchmark::DoNotOptimize(FindPossibleMove(codes, kinds));
}
BENCHMARK(BM_PossibleMoveSearch);

struct LiveBoard {
  JewelSpawn* spawn;
  LiveBoard() {
    gf::World::Get().Clear();
    gf::Time::Reset();
    gf::ObjectPool::Get().Clear();
    gf::Random::InitState(1);
    gf::GameObject::Create("Cells")->AddComponent<CellScript>();
    spawn = gf::GameObject::Create("Jewels")->AddComponent<JewelSpawn>();
    CellScript::GribCreate(FilledGrid(1));
    const BoardGrid k = MoveFree();
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) spawn->CreateJewel(x, y, k[x][y], float(y));
  }
  ~LiveBoard() { gf::World::Get().Clear(); }
};

void BM_RunCheck(benchmark::State& state) {
  LiveBoard b;
  for (auto _ : state) {
    benchmark::DoNotOptimize(JewelController::RowChecker(0, 4, 3));
    benchmark::DoNotOptimize(JewelController::ColumnChecker(0, 3, 4));
  }
}
BENCHMARK(BM_RunCheck);

// One pass over a board whose bottom three rows were cleared: falls plus 21 new jewels.
void BM_RefillPass(benchmark::State& state) {
  LiveBoard b;
  for (auto _ : state) {
    state.PauseTiming();
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        if (Jewel* j = JewelSpawn::At(x, y)) gf::GameObject::Destroy(j->gameObject());
        JewelSpawn::JewelList[x][y] = nullptr;
      }
    gf::World::Get().RunFrame(1.0 / 60);
    const BoardGrid k = MoveFree();
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 3; y < board::kRows; ++y) b.spawn->CreateJewel(x, y, k[x][y], float(y));
    state.ResumeTiming();
    EditorMatch::DropAll();
    b.spawn->SpawnJe();
  }
}
BENCHMARK(BM_RefillPass);

// A whole Arcade level on the null backend, autoplayed; counts simulated frames per CPU second.
void BM_AutoplayedLevel(benchmark::State& state) {
  int64_t frames = 0;
  for (auto _ : state) {
    gf::World::Get().Clear();
    gf::Time::Reset();
    gf::ObjectPool::Get().Clear();
    gf::Random::InitState(42);
    gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
    MapLoader::Mode = 1;
    MapLoader::MapPlayer.Level = 1;
    MapLoader::MapPlayer.Name = "1-01";
    Menu::IsWin = Menu::IsLose = false;
    Touch::autoplay = true;
    BuildBoard();
    // The top panel's win operation ends the level; its opening and clocks stay off here.
    gf::GameObject::Create("TopPanel")->AddComponent<Menu>()->SetEnabled(false);
    Menu::isRun = true;  // the top panel would start the clock; it is not part of this board
    for (int f = 0; f < 60 * 240 && !Menu::IsWin; ++f, ++frames) gf::World::Get().RunFrame(1.0 / 60);
  }
  gf::World::Get().Clear();
  state.counters["frames_per_cpu_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayedLevel)->Unit(benchmark::kMillisecond)->Iterations(2);

// One offscreen 540x960 frame of level 30 mid-play: background, cells with their layers, ice,
// jewels with their animations and whatever effects are out. The board is played for 20 s first
// so the pictures are rasterised before timing starts.
void BM_OffscreenLevelFrame(benchmark::State& state) {
  gf::World::Get().Clear();
  gf::Time::Reset();
  gf::ObjectPool::Get().Clear();
  gf::Random::InitState(30);
  gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
  gf::Display d;
  gf::video::VideoOptions o;
  o.width = 540;
  o.height = 960;
  if (!d.Open(gf::video::VideoKind::Offscreen, o)) {
    state.SkipWithError("no offscreen backend");
    return;
  }
  MapLoader::Mode = 1;
  MapLoader::MapPlayer.Level = 30;
  MapLoader::MapPlayer.Name = "1-30";
  Menu::IsWin = Menu::IsLose = false;
  Touch::autoplay = true;
  BuildBoard();
  gf::Camera::main->orthographicSize = 6.21f;  // the play scene's fit for 540x960
  gf::GameObject::Create("TopPanel")->AddComponent<Menu>()->SetEnabled(false);
  Menu::isRun = true;
  for (int f = 0; f < 60 * 20; ++f) gf::World::Get().RunFrame(1.0 / 60);
  for (auto _ : state) gf::World::Get().RunFrame(1.0 / 60);
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Touch::autoplay = false;
  gf::World::Get().Clear();
  d.Close();
}
BENCHMARK(BM_OffscreenLevelFrame)->Unit(benchmark::kMillisecond);

}  // namespace
