// A jewel's run check, clear step, power-ups, falls and swap movement.
#include "board/jewel.hpp"

#include <cmath>

#include "board/board_picture.hpp"
#include "board/board_sound.hpp"
#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/effect.hpp"
#include "board/jewel_controller.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"
#include "board/touch.hpp"
#include "level/menu.hpp"

namespace {
// Drives a jewel from its fall to its clearing. drop() books the new slot in JewelList at once and
// sets baseY; Update then moves the jewel there, and landing starts the run check unless the cell
// is locked. JewelProcess finds the runs and either clears them or turns this jewel into a
// power-up. Clearing runs in destroy(), whose PowerProcess may clear further jewels through
// EditorMatch and so start a chain. In baseY, X and Y, -1 stands for no target.
int CodeAt(BoardPos p) {
  const int x = Ix(p.x), y = Ix(p.y);
  return board::Inside(x, y) ? CellScript::map[x][y] : 0;
}
}  // namespace

void Jewel::Awake() {
  area = gameObject()->GetComponent<gf::TouchArea2D>();
  if (!area) area = gameObject()->AddComponent<gf::TouchArea2D>();
  render = gameObject()->FindChild("Render");
  if (!render) render = gf::GameObject::Create("Render", gameObject());
  picture = render->GetComponent<BoardPicture>();
  if (!picture) picture = render->AddComponent<BoardPicture>();
}

void Jewel::SetState(int s) { picture->SetState(s); }
int Jewel::State() const { return picture->state; }

void Jewel::Update() {
  MoveToStart();
  MoveToX(X);
  MoveToY(Y);
}

void Jewel::MoveToStart() {
  if (baseY == -1) return;
  isMove = true;
  // A fall cancels a vertical swap move, so MoveToY does not pull at the same height.
  Y = -1;
  Touch::supportTime = 3.f;
  Touch::supportTimeRp = 1.5f;
  gf::GameObject* o = gameObject();
  if (o->localPosition.y - baseY > kSnap) {
    area->SetEnabled(false);
    o->localPosition.y -= kFallSpeed * gf::Time::smoothDeltaTime;
    return;
  }
  o->localPosition.y = baseY;
  baseY = -1;
  isMove = false;
  x = Ix(o->localPosition.x);
  if (!board::IsLockCode(CodeAt(PosMap))) JewelProcessing();
  if (type == jewelkind::kStar && WinChecker())
    if (Menu* m = Menu::Find()) m->Win();
  SetState(103);
  area->SetEnabled(true);
}

void Jewel::MoveToX(float tx) {
  gf::GameObject* o = gameObject();
  if (tx == -1 || tx == o->localPosition.x) return;
  isMove = true;
  if (std::fabs(tx - o->localPosition.x) > kSnap) {
    area->SetEnabled(false);
    o->localPosition.x = gf::MoveTowards(o->localPosition.x, tx, kSwapSpeedX * gf::Time::deltaTime);
    return;
  }
  o->localPosition.x = tx;
  X = -1;
  AfterMove();
}

void Jewel::MoveToY(float ty) {
  gf::GameObject* o = gameObject();
  if (ty == -1 || ty == o->localPosition.y) return;
  isMove = true;
  if (std::fabs(ty - o->localPosition.y) > kSnap) {
    area->SetEnabled(false);
    o->localPosition.y = gf::MoveTowards(o->localPosition.y, ty, kSwapSpeedY * gf::Time::deltaTime);
    return;
  }
  o->localPosition.y = ty;
  Y = -1;
  AfterMove();
}

void Jewel::AfterMove() {
  isMove = false;
  area->SetEnabled(true);
  if (type == jewelkind::kStar && WinChecker())
    if (Menu* m = Menu::Find()) m->Win();
}

// The row is read from where the jewel stands, because drop() sets PosMap to the landing row
// before the fall begins.
bool Jewel::WinChecker() const {
  return Ix(gameObject()->localPosition.y) == EditorMatch::MinCell(Ix(PosMap.x));
}

// ---- runs ----

void Jewel::JewelProcessing() { StartCoroutine(JewelProcess()); }

gf::Routine Jewel::JewelProcess() {
  co_await gf::NextFrame();
  x = Ix(PosMap.x);
  y = Ix(PosMap.y);
  listX.clear();
  listY.clear();
  listX = JewelController::RowChecker(type, y, x);
  listY = JewelController::ColumnChecker(type, x, y);
  // A run of four gives 4; a row of three crossing a column of three gives 6 and goes to the last
  // branch.
  const size_t d = listX.size() + listY.size();
  const BoardPos here = Pos(x, y);
  if (d == 0) co_return;
  if (d == 3) {
    CallDestroy(kNoPos, 0);
  } else if (d == 4) {
    const BoardPos v = EditorMatch::powerUp1(listX, listY);
    if (v == here) {
      if (PowerUp != 0) {
        // A jewel that already holds a power does not become a bomb: the rest of the run goes
        // first, then it clears itself and sets its power off.
        CallDestroy(v, 0);
        Destroying();
      } else {
        CallDestroy(v, 1);
        PowerUp = powerup::kBomb;
        Effect::SpawnEnchan(effect.size() > 0 ? effect[0] : nullptr, this);
      }
    } else {
      CallDestroy(v, 0);
    }
  } else {
    const BoardPos v = EditorMatch::PowerUpType(listX, listY);
    if (v == here) {
      // This must come before the type changes, since CallDestroy clears only jewels of this
      // jewel's current type.
      CallDestroy(v, 0);
      picture->shown = false;
      type = jewelkind::kType9;
      PowerUp = powerup::kType9;
      Effect::SpawnType9(effect.size() > 1 ? effect[1] : nullptr, this);
      EditorMatch::LightingRandomPoint();
    } else {
      Destroying();
    }
  }
}

void Jewel::CallDestroy(BoardPos U, int pow) {
  RunList A = listX;
  // When this jewel is to become a bomb, its run already holds this position, so it occurs twice
  // in the list; DoPowerUp returns the second time because PowerUp is set by then.
  A.push_back(Pos(x, y));
  A.insert(A.end(), listY.begin(), listY.end());
  const int kind = type;
  for (size_t i = 0; i < A.size(); ++i) {
    const BoardPos p = A[i];
    Jewel* j = JewelSpawn::At(p);
    if (p == U) {
      if (j && !j->isDestroy && j->type == kind) j->DoPowerUp(pow);
      continue;
    }
    if (i == 0 && j && j->PowerUp == 0) j->isSound = true;
    // A jewel in both a row and a column run is left to its own check, which may turn it into a
    // power-up.
    if (j && !j->isDestroy && j->type == kind && !(!j->listX.empty() && !j->listY.empty())) j->Destroying();
  }
}

void Jewel::DoPowerUp(int pow) {
  if (pow != 1 || PowerUp != 0) return;
  PowerUp = powerup::kBomb;
  Effect::SpawnEnchan(effect.size() > 0 ? effect[0] : nullptr, this);
  EditorMatch::LightingRandomPoint();
  // The jewel stays, so destroy() does not hit its cell for this run; the hit is given here.
  if (Cell* c = CellScript::CellAt(Ix(PosMap.x), Ix(PosMap.y))) c->playAnimation();
}

// ---- clearing ----

void Jewel::Destroying() { StartCoroutine(destroy()); }

gf::Routine Jewel::destroy() {
  if (isDestroy) co_return;
  Touch::supportTime = 3.f;
  Touch::supportTimeRp = 1.5f;
  if (type == jewelkind::kStar) co_return;
  area->SetEnabled(false);
  ProcessABC::DropTimer = droptime;
  // The slot is emptied only if it still holds this jewel, so one that has since moved in is kept.
  if (JewelSpawn::At(PosMap) == this) JewelSpawn::Set(PosMap, nullptr);
  // Set before the wait, so that a second call during it returns at once and the award is given
  // once.
  isDestroy = true;
  const int px = Ix(PosMap.x), py = Ix(PosMap.y);
  if (Cell* c = CellScript::CellAt(px, py)) c->playAnimation();
  co_await gf::Seconds(0.2);

  if (isSound) BoardSound::Play("ClearSound");
  const gf::Vec3 pos = gameObject()->position();
  Effect::SpawnBoom(pos, effect.size() > 7 ? effect[7] : nullptr, 0.5f);
  EditorMatch::cellprocess(px, py);
  // A jewel caught here waits its own 0.2 s: a bomb cleared at 0 goes off at 0.2, and a beam jewel
  // it catches at about 0.4.
  PowerProcess(PowerUp);
  Effect::SpawnNumber(pos, Number, NumberSprite, 0.5f);
  gf::GameObject::Destroy(gameObject(), 0.1f);
}

bool Jewel::PowerProcess(int power) {
  const gf::Vec3 p = gameObject()->position();
  switch (power) {
    case powerup::kBomb:
      Effect::SpawnBoom(p, effect.size() > 2 ? effect[2] : nullptr, 0.6f);
      EditorMatch::DestroyAround(PosMap);
      break;
    case powerup::kRow:
      Effect::RowLighting(p.y, effect.size() > 3 ? effect[3] : nullptr);
      EditorMatch::RowLighting(PosMap);
      break;
    case powerup::kColumn:
      Effect::ColumnLighting(p.x, effect.size() > 4 ? effect[4] : nullptr);
      EditorMatch::ColumnLighting(PosMap);
      break;
    case powerup::kClock:
      if (Menu* m = Menu::Find()) m->timeinc(BonusTime);
      break;
    default:
      break;
  }
  return power == powerup::kColumn;
}

// ---- falls ----

void Jewel::drop() {
  const int px = Ix(PosMap.x), py = Ix(PosMap.y);
  const int t = PosChecker(px, py);
  if (t == -1 || t == py) return;
  // Set now rather than in the next Update, so lightning picks already pass over this jewel.
  isMove = true;
  if (JewelSpawn::At(px, py) == this) JewelSpawn::JewelList[px][py] = nullptr;
  JewelSpawn::JewelList[px][t] = this;
  PosMap = Pos(px, t);
  baseY = float(t);
}

// Holes are passed over and a lock ends the search. From row 3, with rows 0 and 2 free and a hole
// at 1, the answer is 0; with a lock at 1 it is 2.
int Jewel::PosChecker(int px, int py) const {
  if (!board::Inside(px, py) || board::IsLockCode(CellScript::map[px][py])) return -1;
  int result = py;
  for (int r = py - 1; r >= 0; --r) {
    const int code = CellScript::map[px][r];
    if (board::IsLockCode(code)) break;
    if (!JewelSpawn::JewelList[px][r] && code >= 1) result = r;
  }
  return result;
}

// ---- swap nudge ----

void Jewel::PlayMoveAnimation(BoardPos posmap2) { StartCoroutine(MoveAnimation(posmap2)); }

gf::Routine Jewel::MoveAnimation(BoardPos posmap2) {
  int s = 100;
  if (posmap2.x > PosMap.x) s = 13;
  else if (posmap2.x < PosMap.x) s = 12;
  else if (posmap2.y > PosMap.y) s = 10;
  else if (posmap2.y < PosMap.y) s = 11;
  SetState(isMove ? 100 : s);
  co_await gf::Seconds(0.16);
  if (!isMove) SetState(100);
}

// ---- boosters ----

void Jewel::UseItem_Boom1() { StartCoroutine(UseItem(&Menu::isBoom, powerup::kBomb)); }
void Jewel::UseItem_RowLighting2() { StartCoroutine(UseItem(&Menu::isRowLighting, powerup::kRow)); }
void Jewel::UseItem_ColumnLighting3() { StartCoroutine(UseItem(&Menu::isColumnLighting, powerup::kColumn)); }

gf::Routine Jewel::UseItem(int* flag, int power) {
  do {
    // The flag is polled once a frame and set back before the power goes off, so one setting
    // serves one use.
    co_await gf::NextFrame();
  } while (*flag != 1);
  *flag = 0;
  if (Menu* m = Menu::Find()) m->CheckForActiveAllItem();
  Menu::NoteBoosterUse(power == powerup::kBomb ? "bomb" : power == powerup::kRow ? "row" : "column", PosMap);
  // Called without destroy(), so this jewel goes only when the area rule reaches its own position.
  PowerProcess(power);
}
