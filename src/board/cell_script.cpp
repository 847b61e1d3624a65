// Cell creation from the map and the board slide.
#include "board/cell_script.hpp"

#include "board/board_picture.hpp"
#include "board/board_view.hpp"
#include "board/cell.hpp"
#include "board/map_loader.hpp"

void CellScript::Awake() {
  Instance = this;
  for (auto& col : Cells)
    for (auto& c : col) c = nullptr;
}

void CellScript::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CellScript::GribCreate(const BoardGrid& m) {
  map = m;
  for (auto& col : Cells)
    for (auto& c : col) c = nullptr;
  CellScript* cs = Instance;
  if (!cs) return;
  const bool arcade = MapLoader::Mode == 1;
  if (arcade) MapLoader::CellNotEmpty = 0;
  for (int y = 0; y < cs->SizeY; ++y)
    for (int x = 0; x < cs->SizeX; ++x) {
      const int code = m[x][y];
      if (arcade && code < 1) continue;  // a hole
      gf::GameObject* o = cs->cellTemplate ? cs->cellTemplate->Instantiate(cs->gameObject())
                                           : gf::GameObject::Create("Cell", cs->gameObject());
      o->localPosition = {float(x), float(y), -0.2f};
      o->localScale = {1.98f, 1.945f, 1.f};
      Cell* cell = o->GetComponent<Cell>();
      if (!cell) cell = o->AddComponent<Cell>();
      auto* pic = o->GetComponent<BoardPicture>();
      if (!pic) pic = o->AddComponent<BoardPicture>();
      int index = !arcade ? 0 : (code <= 9 ? code : code / 10);
      if (index >= 0 && index < int(cs->cellsprite.size())) pic->picture = cs->cellsprite[index];
      boardview::DressCell(o);
      cell->cellsprite = cs->cellsprite;
      cell->CellEffect = cs->CellEffect;
      cell->Type = code;
      cell->x = x;
      cell->y = y;
      Cells[x][y] = cell;
      if (arcade) ++MapLoader::CellNotEmpty;
    }
}

void CellScript::Update() {
  if (movedone) return;
  gf::GameObject* o = gameObject();
  if (o->localPosition.x > kSlideTo) {
    o->localPosition.x -= kSlideSpeed * gf::Time::smoothDeltaTime;
  } else {
    o->localPosition.x = kSlideTo;
    movedone = true;
  }
}
