// Cell creation from the map and the board slide.
#include "board/cell_script.hpp"

#include "board/board_picture.hpp"
#include "board/board_view.hpp"
#include "board/cell.hpp"
#include "board/map_loader.hpp"

// Turns a grid of cell codes into cell objects and slides their container into place. Plan stores
// the grid and rewinds next_, and MakeCells then carries on from next_ row by row, skipping
// positions that get no cell. GribCreate runs it to the end at once, while GribCreateInSlices
// leaves the work to Update, and CellAt finishes it when a cell is read early. Update also moves
// the container left until movedone is set.
void CellScript::Awake() {
  Instance = this;
  for (auto& col : Cells)
    for (auto& c : col) c = nullptr;
}

void CellScript::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CellScript::Plan(const BoardGrid& m) {
  map = m;
  for (auto& col : Cells)
    for (auto& c : col) c = nullptr;
  CellScript* cs = Instance;
  if (!cs) return;
  const bool arcade = MapLoader::Mode == 1;
  // The count is complete before a cell exists, because Cell::playAnimation lowers it and acts
  // when it reaches zero; an overlaid code such as 25 counts once.
  if (arcade) {
    MapLoader::CellNotEmpty = 0;
    for (int y = 0; y < cs->SizeY; ++y)
      for (int x = 0; x < cs->SizeX; ++x)
        if (m[x][y] >= 1) ++MapLoader::CellNotEmpty;
  }
  cs->next_ = 0;
}

void CellScript::GribCreate(const BoardGrid& m) {
  Plan(m);
  if (Instance) Instance->MakeCells(kCells);
}

void CellScript::GribCreateInSlices(const BoardGrid& m) { Plan(m); }

void CellScript::MakeCells(int end) {
  const bool arcade = MapLoader::Mode == 1;
  for (; next_ < end && next_ < kCells; ++next_) {
    const int x = next_ % board::kCols, y = next_ / board::kCols;
    if (x >= SizeX || y >= SizeY) continue;
    const int code = map[x][y];
    if (arcade && code < 1) continue;  // a hole
    gf::GameObject* o = cellTemplate ? cellTemplate->Instantiate(gameObject()) : gf::GameObject::Create("Cell", gameObject());
    o->localPosition = {float(x), float(y), -0.2f};
    o->localScale = {1.98f, 1.945f, 1.f};
    Cell* cell = o->GetComponent<Cell>();
    if (!cell) cell = o->AddComponent<Cell>();
    auto* pic = o->GetComponent<BoardPicture>();
    if (!pic) pic = o->AddComponent<BoardPicture>();
    // Code 3 shows picture 3, while code 25 shows picture 2, the layers under its overlay.
    int index = !arcade ? 0 : (code <= 9 ? code : code / 10);
    if (index >= 0 && index < int(cellsprite.size())) pic->picture = cellsprite[index];
    boardview::DressCell(o);
    cell->cellsprite = cellsprite;
    cell->CellEffect = CellEffect;
    cell->Type = code;
    cell->x = x;
    cell->y = y;
    Cells[x][y] = cell;
    if (startNow_) cell->Start();  // drawn this frame: its overlay too
  }
}

bool CellScript::OutOfView() const {
  const gf::Camera* cam = gf::Camera::main;
  // Without a camera or a screen size the board counts as in view, so the cells are made at once.
  if (!cam || gf::Screen::width <= 0 || gf::Screen::height <= 0) return false;
  // The nearest column's left edge, with room for a cell's picture and its overlay.
  const float left = gameObject()->TransformPoint({0, 0, 0}).x - 1.5f;
  const float right = cam->ScreenToWorldPoint({float(gf::Screen::width), 0}).x;
  return left > right;
}

void CellScript::Update() {
  if (next_ < kCells) {
    if (OutOfView()) {
      MakeCells(next_ + kCellsPerFrame);
    } else {
      startNow_ = true;
      MakeCells(kCells);
      startNow_ = false;
    }
  }
  if (movedone) return;
  gf::GameObject* o = gameObject();
  // A step may pass kSlideTo; the next frame then puts the container exactly on it.
  if (o->localPosition.x > kSlideTo) {
    o->localPosition.x -= kSlideSpeed * gf::Time::smoothDeltaTime;
  } else {
    o->localPosition.x = kSlideTo;
    movedone = true;
  }
}
