// A small board on the null backend: containers, the board objects, cells from a grid, jewels
// placed by hand, and frames driven at 60 per second.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_picture.hpp"
#include "board/board_sound.hpp"
#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/effect.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"
#include "board/touch.hpp"
#include "engine/engine.hpp"
#include "level/effect_timer.hpp"
#include "level/menu.hpp"
#include "support/game_state.hpp"
#include "support/printers.hpp"

// The shipped assets with level 30's map held at a known layered board (thin ice, two layers),
// so board pictures and views keep their fixture while the shipped levels are retuned. Made
// once a process, in its own folder, and removed when it exits.
inline const std::string& KnownBoardAssets() {
  namespace fs = std::filesystem;
  static const std::string root = [] {
    static fs::path dir = fs::temp_directory_path() / ("gemfall-known-board-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Maps");
    const fs::path shipped = GEMFALL_ASSETS_DIR;
    for (const auto& e : fs::directory_iterator(shipped))
      if (e.path().filename() != "Maps") fs::create_directory_symlink(e.path(), dir / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "Maps")) {
      if (e.path().filename() == "1-30.txt") continue;
      if (e.is_directory()) fs::create_directory_symlink(e.path(), dir / "Maps" / e.path().filename());
      else fs::create_symlink(e.path(), dir / "Maps" / e.path().filename());
    }
    fs::copy_file(fs::path(__FILE__).parent_path() / "fixtures" / "layered_board.txt", dir / "Maps" / "1-30.txt");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
    return dir.string();
  }();
  return root;
}

class BoardTest : public testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    gf::Random::InitState(7);
    sounds.clear();
    BoardSound::player = [this](std::string_view s) { sounds.emplace_back(s); };

    auto prefab = [](const char* name, const char* child) {
      return gf::MakePrefab(name, [name, child](gf::GameObject* o) {
        o->name = name;
        o->AddComponent<BoardPicture>();
        if (child) gf::GameObject::Create(child, o)->SetActive(false);
      });
    };
    camera = gf::GameObject::Create("Main Camera")->AddComponent<gf::Camera>();
    camera->orthographicSize = 7.f;
    gf::GameObject* cellsObj = gf::GameObject::Create("CellContainer");
    cellsObj->localPosition = {-3, -4, 0};
    cells = cellsObj->AddComponent<CellScript>();
    for (int i = 0; i <= 9; ++i) cells->cellsprite.push_back("cell" + std::to_string(i));
    cells->CellEffect = {prefab("Lock", "Break"), prefab("Ice", "Break")};
    gf::GameObject* jewelsObj = gf::GameObject::Create("JewelContainer");
    jewelsObj->localPosition = {-3, -4, 0};
    spawn = jewelsObj->AddComponent<JewelSpawn>();
    for (int i = 0; i < 8; ++i) spawn->effect.push_back(prefab("Effect", i == 1 ? "Anim" : nullptr));
    spawn->Number = prefab("Number", nullptr);
    spawn->starTemplate = prefab("StarWinA", "Anim");
    match = gf::GameObject::Create("EditorMatch")->AddComponent<EditorMatch>();
    refill = gf::GameObject::Create("ProcessABC")->AddComponent<ProcessABC>();
    refill->star = spawn->starTemplate;
  }

  void TearDown() override { gf::test::ResetGameState(); }

  // Cells from a grid given top row first, as the map files read.
  void Cells(const std::vector<std::vector<int>>& rowsTopFirst) {
    BoardGrid g = FilledGrid(0);
    for (int r = 0; r < int(rowsTopFirst.size()); ++r)
      for (int x = 0; x < int(rowsTopFirst[r].size()); ++x) g[x][board::kRows - 1 - r] = rowsTopFirst[r][x];
    CellScript::GribCreate(g);
  }
  void AllCells(int code) { CellScript::GribCreate(FilledGrid(code)); }

  // A settled jewel of kind k at (x, y).
  Jewel* Put(int x, int y, int k) { return spawn->CreateJewel(x, y, k, float(y)); }
  // Fills every empty cell with kinds 10..15 that never form a run or a swap among themselves.
  void FillRest() {
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y)
        if (CellScript::map[x][y] >= 1 && !JewelSpawn::At(x, y)) Put(x, y, 10 + (x + 3 * y) % 6);
  }

  void Frame() { gf::World::Get().RunFrame(1.0 / 60); }
  void Run(double seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) Frame();
  }
  // Runs frames until pred holds or the time is up; returns the game time it took.
  double RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    const double start = gf::Time::time;
    for (int i = 0; i < int(maxSeconds * 60) && !pred(); ++i) Frame();
    return gf::Time::time - start;
  }

  static bool Gone(int x, int y) { return JewelSpawn::At(x, y) == nullptr; }
  int SoundCount(std::string_view s) const { return int(std::count(sounds.begin(), sounds.end(), s)); }

  Menu* TopPanel() {
    gf::GameObject* top = gf::GameObject::Create("TopPanel");
    Menu* m = top->AddComponent<Menu>();
    m->SetEnabled(false);  // only its operations are wanted here, not its opening
    return m;
  }

  gf::Camera* camera = nullptr;
  CellScript* cells = nullptr;
  JewelSpawn* spawn = nullptr;
  EditorMatch* match = nullptr;
  ProcessABC* refill = nullptr;
  std::vector<std::string> sounds;
};
