// Board-wide operations: falls, power-up positions, area effects and lightning.
#include "board/editor_match.hpp"

#include "board/board_sound.hpp"
#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "board/effect.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "level/menu.hpp"

// Applies effects that reach beyond one jewel, working on the code grid in CellScript::map and the
// jewels in JewelSpawn. Bombs and beams pass each position to AreaRule, which either clears the
// jewel or opens the overlay, and beams also open overlays beside their path through cellprocess.
// The pickers of positions answer kNoPos when nothing fits. Clearing a whole kind runs as a
// coroutine on Instance and keeps down set until its scan ends.
void EditorMatch::Awake() { Instance = this; }

void EditorMatch::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Rows go bottom first because PosChecker looks past jewels to the lowest free cell. With row 0
// free and jewels in rows 1 and 2, they land in 0 and 1; taking row 2 first would send its jewel
// past the other into row 0.
void EditorMatch::DropAll() {
  for (int y = 0; y < board::kRows; ++y)
    for (int x = 0; x < board::kCols; ++x)
      if (Jewel* j = JewelSpawn::At(x, y); j && !j->isDestroy) j->drop();
}

// A jewel with both lists filled stands where a row and a column run cross, so a straight run
// through it yields no power-up position of its own.
bool EditorMatch::NeiChecker(const RunList& l) {
  for (BoardPos p : l)
    if (Jewel* j = JewelSpawn::At(p); j && !j->listX.empty() && !j->listY.empty()) return false;
  return true;
}

BoardPos EditorMatch::powerUp1(const RunList& r, const RunList& c) {
  if (r.size() == 4 && NeiChecker(r)) return r[1];
  if (c.size() == 4 && NeiChecker(c)) return c[1];
  return kNoPos;
}

BoardPos EditorMatch::PowerUpType(const RunList& r, const RunList& c) {
  // The crossing takes the column's x and the row's y: a column at x = 4 and a row at y = 2 give
  // (4, 2).
  if (!r.empty() && !c.empty()) return BoardPos(c[0].x, r[0].y);
  if (!r.empty() && NeiChecker(r)) return r[2];
  if (!c.empty() && NeiChecker(c)) return c[2];
  return kNoPos;
}

void EditorMatch::cellprocess(int x, int y) {
  const int nb[4][2] = {{x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}};
  for (auto& n : nb) {
    if (!board::Inside(n[0], n[1]) || CellScript::map[n[0]][n[1]] <= 10) continue;
    if (Cell* c = CellScript::CellAt(n[0], n[1])) c->RemoveCellEffect();
  }
}

void EditorMatch::AreaRule(int x, int y) {
  if (!board::Inside(x, y)) return;
  Jewel* j = JewelSpawn::At(x, y);
  if (j && j->type != jewelkind::kStar && CellScript::map[x][y] <= 9) {
    j->Destroying();
  } else if (Cell* c = CellScript::CellAt(x, y)) {
    c->RemoveCellEffect();
  }
}

void EditorMatch::DestroyAround(BoardPos p) {
  const int px = Ix(p.x), py = Ix(p.y);
  for (int x = px - 1; x <= px + 1; ++x)
    for (int y = py - 1; y <= py + 1; ++y) AreaRule(x, y);
}

void EditorMatch::RowLighting(BoardPos p) {
  const int y = Ix(p.y);
  for (int x = 0; x < board::kCols; ++x) {
    // The scan meets its own results: at x = 2 cellprocess opens a code 25 at x = 3 and leaves 2,
    // so at x = 3 AreaRule clears the jewel there.
    AreaRule(x, y);
    cellprocess(x, y);
  }
}

void EditorMatch::ColumnLighting(BoardPos p) {
  const int x = Ix(p.x);
  for (int y = 0; y < board::kRows; ++y) {
    AreaRule(x, y);
    cellprocess(x, y);
  }
}

void EditorMatch::DestroyAllType(Jewel* obj) {
  if (!obj || !Instance) return;
  // Only the kind is passed on, since the scan lasts many frames and obj may be destroyed
  // meanwhile.
  Instance->StartCoroutine(Instance->DestroyAllTypeStep(obj->type));
}

gf::Routine EditorMatch::DestroyAllTypeStep(int kind) {
  down = true;
  if (MapLoader::Mode == 1) Menu::isRun = false;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      Jewel* j = JewelSpawn::At(x, y);
      if (!j || j->type != kind || j->isMove) continue;
      if (CellScript::map[x][y] > 10) {
        if (Cell* c = CellScript::CellAt(x, y)) c->RemoveCellEffect();
      } else {
        j->Destroying();
      }
      Effect::LightingPoint(j->gameObject()->position(), j->effect.size() > 5 ? j->effect[5] : nullptr);
      co_await gf::Seconds(0.3);
    }
  down = false;
  // A star that landed during the scan has already won: the clock stays stopped then.
  if (!Menu::IsWin && !Menu::IsLose) Menu::isRun = true;
  gf::Log::Info("__________________________________________________________________ DONE WITH LIGHTING OF GOD");
}

BoardPos EditorMatch::RandomPoint() {
  std::vector<BoardPos> A, B;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      const int code = CellScript::map[x][y];
      Cell* c = CellScript::CellAt(x, y);
      if (!c) continue;
      // The map keeps its code as layers wear off, so Type tells whether a layer is left.
      if (code >= 1 && code <= 9 && c->Type >= 1) A.push_back(Pos(x, y));
      if (code >= 1 && c->Type > 10) B.push_back(Pos(x, y));
    }
  if (A.empty() && B.empty()) return kNoPos;
  for (int tries = 0; tries < 62; ++tries) {
    BoardPos p;
    if (!B.empty()) {
      const int i = gf::Random::Range(0, int(B.size()));
      p = B[i];
      // An overlaid cell is tried once and then dropped; layered cells are drawn only when none of
      // those remain, and may be drawn again.
      B.erase(B.begin() + i);
    } else if (!A.empty()) {
      p = A[gf::Random::Range(0, int(A.size()))];
    } else {
      break;
    }
    if (Jewel* j = JewelSpawn::At(p); j && !j->isMove) return p;
  }
  return kNoPos;
}

BoardPos EditorMatch::RandomStarWinPosLower() {
  Jewel* s = MapLoader::starwin.get();
  if (!s) return kNoPos;
  const int sx = Ix(s->PosMap.x), sy = Ix(s->PosMap.y);
  std::vector<BoardPos> below;
  for (int i = 0; i < sy; ++i)
    if (board::Inside(sx, i) && CellScript::map[sx][i] > 0) below.push_back(Pos(sx, i));
  if (below.empty()) return kNoPos;
  return below[gf::Random::Range(0, int(below.size()))];
}

void EditorMatch::LightingRandomPoint() {
  Jewel* j = nullptr;
  // Classic keeps no cell count, so its strikes always pick from the cells.
  if (MapLoader::Mode == 1 && MapLoader::CellNotEmpty <= 0) {
    const BoardPos t = RandomStarWinPosLower();
    if (t == kNoPos || !(j = JewelSpawn::At(t))) return;
    j->Destroying();
  } else {
    const BoardPos t = RandomPoint();
    if (t == kNoPos) return;
    j = JewelSpawn::At(t);
    Cell* c = CellScript::CellAt(Ix(t.x), Ix(t.y));
    if (c && c->Type > 10) c->RemoveCellEffect();
    else if (j) j->Destroying();
  }
  if (j) Effect::LightingPoint(j->gameObject()->position(), j->effect.size() > 5 ? j->effect[5] : nullptr);
}

// Gives one random plain jewel a row or column power; after 63 draws without a fitting one it
// gives up.
void EditorMatch::addLighting() {
  for (int tries = 0; tries < 63; ++tries) {
    const int x = gf::Random::Range(0, board::kCols), y = gf::Random::Range(0, board::kRows);
    if (CellScript::map[x][y] <= 0) continue;
    Jewel* j = JewelSpawn::At(x, y);
    if (!j || j->type > 8 || j->PowerUp != 0) continue;
    const int power = gf::Random::Range(0, 2) == 0 ? powerup::kRow : powerup::kColumn;
    j->PowerUp = power;
    Effect::SpawnSet(j, j->effect.size() > 6 ? j->effect[6] : nullptr, power);
    return;
  }
}

// Codes 0, 0, 2 from the bottom give row 2, the row Jewel::WinChecker holds the star against.
int EditorMatch::MinCell(int x) {
  if (x < 0 || x >= board::kCols) return -1;
  for (int y = 0; y < board::kRows; ++y)
    if (CellScript::map[x][y] >= 1) return y;
  return -1;
}
