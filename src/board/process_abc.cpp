// The refill driver and the star's request and placement.
#include "board/process_abc.hpp"

#include "board/board_picture.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/effect.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"

void ProcessABC::Awake() { Instance = this; }

void ProcessABC::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool ProcessABC::ColumnNull(int x) {
  for (int y = 0; y < board::kRows; ++y)
    if (CellScript::map[x][y] >= 1) return false;
  return true;
}

int ProcessABC::MaxCell(int x) {
  for (int y = board::kRows - 1; y >= 0; --y)
    if (CellScript::map[x][y] >= 1) return y;
  return -1;
}

// Each frame with a positive DropTimer re-arms the pass by clearing isdroped, so raising the timer
// again before it runs out postpones the refill. The first frame that finds the timer at or below
// zero runs the refill once and sets isdroped again. isdroped starts out true, so nothing is
// refilled until something has set the timer.
void ProcessABC::Update() {
  if (DropTimer > 0) {
    isdroped = false;
    DropTimer -= gf::Time::smoothDeltaTime;
    return;
  }
  if (!isdroped) {
    isdroped = true;
    EditorMatch::DropAll();
    if (JewelSpawn::Instance) JewelSpawn::Instance->SpawnJe();
    ShowStar();
  }
}

// A request made while one is set stays pending in showstar and starts no second star.
void ProcessABC::ShowStar() {
  if (showstar && !one) {
    one = true;
    showstar = false;
    StartCoroutine(AddStarWin());
  }
}

gf::Routine ProcessABC::AddStarWin() {
  for (;;) {
    EditorMatch::down = true;
    bool any = false;
    for (int c = 0; c < board::kCols; ++c) any = any || !ColumnNull(c);
    if (!any) co_return;  // no cell at all: nowhere to put a star
    int c = 0;
    do {
      // Drawing until a column has a cell must end, because the check above has found at least one
      // such column. It also means MaxCell cannot return -1 here.
      c = gf::Random::Range(0, board::kCols);
    } while (ColumnNull(c));
    const int r = MaxCell(c);
    co_await gf::NextFrame();
    Jewel* j = JewelSpawn::At(c, r);
    if (!j) continue;  // the top cell is still empty: draw again next frame
    j->type = jewelkind::kStar;
    j->PowerUp = powerup::kStar;
    Effect::SpawnStarWin(j, star, false);
    j->picture->shown = false;
    MapLoader::starwin = j;
    if (stareff) {
      gf::Vec3 from = starFrom ? starFrom->position() : gf::Vec3{0, 6, -1.3f};
      gf::ObjectPool::Get().Spawn(stareff, nullptr, from);
    }
    EditorMatch::down = false;
    co_return;
  }
}
