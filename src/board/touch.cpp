// Swap input, pause, boosters on a touched jewel, hints and the no-moves handling.
#include "board/touch.hpp"

#include <cmath>
#include <string>

#include "board/board_sound.hpp"
#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/jewel.hpp"
#include "board/jewel_controller.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "engine/ui_state.hpp"
#include "level/late_parts.hpp"
#include "level/menu.hpp"
#include "progress/data_manager.hpp"
#include "util/stored_keys.hpp"

namespace {
void Show(gf::GameObject* o) {
  if (!o) return;
  LateParts::Ensure(o);  // a panel shown before the quiet frames got to it
  o->SetActive(true);
  gf::UiState::OpenPanel(o);
}
bool LevelOver() { return Menu::IsWin || Menu::IsLose; }
}  // namespace

void Touch::Awake() { Instance = this; }

void Touch::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Picks a scale by height over width in whole hundredths. A 1080 by 1920 screen gives 177.78,
// rounded to 178, so 0.98. Only the listed ratios match: 179 or a landscape screen gets the
// default 0.80. The width test keeps the division from a zero divisor.
float Touch::PanelScale(int width, int height) {
  if (width <= 0) return 0.8f;
  const int r = int(std::nearbyint(double(height) / double(width) * 100.0));  // halves to even
  switch (r) {
    case 245: case 244: return 0.73f;
    case 222: return 0.83f;
    case 216: case 217: return 0.85f;
    case 211: return 0.86f;
    case 208: return 0.86f;
    case 206: return 0.87f;
    case 200: return 0.90f;
    case 189: return 0.95f;
    case 178: return 0.98f;
    case 167: return 0.90f;
    case 150: return 0.88f;
    case 143: return 0.86f;
    case 133: return 0.85f;
    default: return 0.80f;
  }
}

void Touch::Start() {
  // OpenPause stops the clock by setting timeScale to 0, and these values are static, so a new
  // play scene has to set them again.
  gf::Time::timeScale = 1.f;
  EditorMatch::down = false;
  supportTimeRp = 5.f;
  moves = rebuilds = 0;
  const float s = PanelScale(gf::Screen::width, gf::Screen::height);
  for (auto& p : _panel)
    if (gf::GameObject* o = p.get()) o->localScale = {s, s, 1};
  isSwap = 0;
  if (Menu* m = Menu::Find()) {
    // A panel already assigned is kept; the menu's panels only fill the gaps.
    if (!PauseUI) PauseUI = m->PauseUIObj;
    if (!LoseUI) LoseUI = m->LoseUIObj;
  }
}

// Null when the point hits no touch area, or one whose object name lacks "Jewel".
Jewel* Touch::CheckTouch(gf::Vec2 mouseposition) const {
  gf::TouchArea2D* hit = gf::TouchArea2D::HitTest(mouseposition);
  if (!hit) return nullptr;
  gf::GameObject* o = hit->gameObject();
  if (o->name.find("Jewel") == std::string::npos) return nullptr;
  return o->GetComponent<Jewel>();
}

void Touch::addSelectEffect(Jewel* obj) {
  if (!obj) return;
  Cell* c = CellScript::CellAt(Ix(obj->PosMap.x), Ix(obj->PosMap.y));
  if (!c) return;
  gf::GameObject* m = vienxanh ? vienxanh->Instantiate() : gf::GameObject::Create("vienxanh");
  if (vienxanh) m->name = vienxanh->name;
  c->AddMarker(m);
  // Remembers the cell itself, so that Update can take the marker off even when the selected jewel
  // is gone or has left its place.
  markedCell = c;
}

void Touch::RemoveSelectEffect(Jewel* obj) {
  if (!obj) return;
  if (Cell* c = CellScript::CellAt(Ix(obj->PosMap.x), Ix(obj->PosMap.y))) c->RemoveMarker();
}

// True for direct neighbours on whole coordinates: offsets (1, 0) and (0, 1) pass, the diagonal
// (1, 1) fails because both are equal, and (2, 0) is too far.
bool Touch::DistanceCheck(const Jewel* a, const Jewel* b) {
  const float dx = std::fabs(a->gameObject()->localPosition.x - b->gameObject()->localPosition.x);
  const float dy = std::fabs(a->gameObject()->localPosition.y - b->gameObject()->localPosition.y);
  return dx < 2 && dy < 2 && dx != dy;
}

bool Touch::d_cheker(const RunList& r) {
  if (r.size() < 2) return false;
  return std::fabs(r[0].x - r[1].x) <= 2 && std::fabs(r[0].y - r[1].y) <= 2;
}

// Tells whether obj1's kind would make a run at obj2's place. The places of both jewels are taken
// out of the lists, so two other jewels in one line are enough. It looks at obj1 only, which is
// why WaitToBack asks twice with the jewels exchanged.
bool Touch::BackChecker(const Jewel* obj1, const Jewel* obj2) {
  const int k = obj1->type;
  const int bx = Ix(obj2->PosMap.x), by = Ix(obj2->PosMap.y);
  RunList R = JewelController::RowChecker(k, by, bx);
  RunList C = JewelController::ColumnChecker(k, bx, by);
  const BoardPos b = obj2->PosMap, own = obj1->PosMap;
  for (RunList* l : {&R, &C}) {
    std::erase_if(*l, [&](BoardPos p) { return p == b || p == own; });
    // Two jewels on both sides of obj1's old place only looked joined through it.
    if (l->size() == 2 && !d_cheker(*l)) l->clear();
  }
  return R.size() >= 2 || C.size() >= 2;
}

// Exchanges the two jewels in the board list and in PosMap only; JewelSwap sets their X and Y.
// Both positions are copied first, because PosMap is overwritten at the end.
void Touch::ListSwap(Jewel* obj1, Jewel* obj2) {
  const BoardPos p1 = obj1->PosMap, p2 = obj2->PosMap;
  JewelSpawn::Set(p1, nullptr);
  JewelSpawn::Set(p2, nullptr);
  JewelSpawn::Set(p1, obj2);
  JewelSpawn::Set(p2, obj1);
  obj1->PosMap = p2;
  obj2->PosMap = p1;
}

// Gives each jewel the other's place as its X and Y. Rounding keeps a jewel caught slightly off
// its place from passing the offset on: 2.96 becomes 3.
void Touch::JewelSwap(Jewel* obj1, Jewel* obj2) {
  const gf::Vec3 a = obj1->gameObject()->localPosition, b = obj2->gameObject()->localPosition;
  const float ax = std::round(a.x), ay = std::round(a.y), bx = std::round(b.x), by = std::round(b.y);
  obj1->X = bx;
  obj2->X = ax;
  obj1->Y = by;
  obj2->Y = ay;
}

// Settles a swap of two neighbours in one of three ways: a type 9 jewel clears the other's kind, a
// swap that makes a run is carried out, and any other swap is only played as an animation. Just
// the first two count in moves. Each way starts the input cooldown, holds back the hint search and
// ends the selection.
void Touch::WaitToBack(Jewel* obj1, Jewel* obj2) {
  RemoveSelectEffect(obj1);
  supportTimeRp = 1.5f;
  isMove = true;
  postmp = obj1->gameObject()->localPosition.x;
  postmp1 = obj2->gameObject()->localPosition.x;
  postmp3 = obj1->gameObject()->localPosition.y;
  postmp4 = obj2->gameObject()->localPosition.y;
  if (obj1->type == 9 && obj2->type != 99) {
    ++moves;
    EditorMatch::DestroyAllType(obj2);
    JewelSwap(obj1, obj2);
    obj1->Destroying();
    obj2->Destroying();
  } else if (obj2->type == 9 && obj1->type != 99) {
    ++moves;
    EditorMatch::DestroyAllType(obj1);
    JewelSwap(obj1, obj2);
    obj1->Destroying();
    obj2->Destroying();
  } else if (BackChecker(obj1, obj2) || BackChecker(obj2, obj1)) {
    ++moves;
    ListSwap(obj1, obj2);
    obj1->JewelProcessing();
    obj2->JewelProcessing();
    JewelSwap(obj1, obj2);
  } else {
    // The board list and PosMap stay as they were, so a refused swap needs no undoing.
    obj1->PlayMoveAnimation(obj2->PosMap);
    obj2->PlayMoveAnimation(obj1->PosMap);
    BoardSound::Play("UnswapSound");
  }
  ishold = false;
  JewelSelected = nullptr;
  JewelMatch = nullptr;
}

void Touch::Update() {
  // A mouse reports where it hovers too; only a press, a held button or a release is a touch,
  // and only one that began while the board took touches (not a tap on a panel over it).
  if (gf::Input::GetMouseButtonDown()) boardTouch = !EditorMatch::down;
  if (boardTouch && (gf::Input::GetMouseButtonDown() || gf::Input::GetMouseButton() || gf::Input::GetMouseButtonUp()))
    touchPosition = gf::Input::mousePosition();
  // After a swap or booster, isMove blocks board input until clicktime has run down from 0.2 s;
  // the time is then refilled for the next cooldown.
  if (isMove) {
    if (clicktime > 0) clicktime -= gf::Time::deltaTime;
    if (clicktime <= 0) {
      isMove = false;
      clicktime = 0.2f;
    }
  }
  // The selected jewel was cleared by a run or falls away from its cell: the next touch starts a
  // new selection, and no marker is left on a cell it no longer stands on.
  if (Jewel* sel = JewelSelected.get(); ishold && (!sel || sel->isDestroy || sel->isMove)) {
    if (Cell* c = markedCell.get()) c->RemoveMarker();
    JewelSelected = nullptr;
    ishold = false;
  }
  if (!EditorMatch::down && !isMove) {
    // Only a press with nothing selected starts a selection. A second tap while ishold is set goes
    // to the block below as the choice of a partner.
    if (gf::Input::GetMouseButtonDown() && !ishold && !JewelSelected) {
      Jewel* j = CheckTouch(gf::Input::mousePosition());
      Pointer = j;
      if (j && !j->isMove && !j->isDestroy) {
        JewelSelected = j;
        addSelectEffect(j);
        ishold = true;
        if (Menu::isBoom == 1) j->UseItem_Boom1();
        if (Menu::isRowLighting == 1) j->UseItem_RowLighting2();
        if (Menu::isColumnLighting == 1) j->UseItem_ColumnLighting3();
        // This booster clears ishold and JewelSelected again, so the block below is skipped for
        // the rest of this frame.
        if (Menu::isGodLighting == 1) UseItemGodOfLight(j);
      }
      isCheck = false;
    }
    // Releasing the button does not clear ishold, and touchPosition keeps the last point. Both a
    // drag onto a neighbour and two separate taps therefore end up here. While a jewel is held,
    // the hint is taken away and its 3 s wait begins again.
    if (ishold) {
      supportTime = 3.f;
      removeSupportEffect();
      Jewel* o = CheckTouch(touchPosition);
      ObjPointer = o;
      Jewel* sel = JewelSelected.get();
      if (o && o != sel && !isCheck) {
        isCheck = true;
        JewelMatch = o;
        if (sel && DistanceCheck(sel, o)) {
          WaitToBack(sel, o);
        } else {
          // A jewel that is not a neighbour ends the selection and is not selected in its place;
          // that takes a new press.
          RemoveSelectEffect(sel);
          JewelSelected = nullptr;
          JewelMatch = nullptr;
          isCheck = false;
        }
        ishold = false;
      }
    }
  }
  if (gf::Input::GetKeyDown(gf::Key::Escape) && !isPause && !LevelOver()) OpenPause();
  SupposterTimeCountdown();
}

void Touch::OpenPause() {
  isPause = true;
  Show(PauseUI.get());
  gf::Time::timeScale = 0.f;
}

void Touch::ClickedPause() {
  if (isPause || LevelOver()) return;
  BoardSound::Play("ClickSound");
  StartCoroutine(PauseSoon());
}

gf::Routine Touch::PauseSoon() {
  co_await gf::Seconds(0.1);
  // Tested again, because the level may have ended or the Escape key may have paused the game
  // during the 0.1 s wait.
  if (!isPause && !LevelOver()) OpenPause();
}

void Touch::classiclose() {
  const std::string stored = StoredKeys::ClassicHighScore.Get();
  int64_t best = 0;
  try {
    // stoll throws on empty text, on text that does not start with a number and on a value out of
    // range; each case ends in the catch below.
    best = std::stoll(stored);
  } catch (...) {
    best = 0;  // an unreadable record counts as no record
  }
  if (best < MapLoader::score) StoredKeys::ClassicHighScore.Set(std::to_string(MapLoader::score));
  Show(LoseUI.get());
  if (gf::GameObject* p = PlayingUI.get()) p->SetActive(false);
}

void Touch::UseItemGodOfLight(Jewel* obj) {
  // The booster is used up before the target is looked at, so a touch on a type 99 jewel spends it
  // without clearing anything.
  Menu::isGodLighting = 0;
  if (obj) Menu::NoteBoosterUse("zeus", obj->PosMap);
  RemoveSelectEffect(obj);
  supportTimeRp = 1.5f;
  isMove = true;
  if (obj && obj->type != 99) {
    EditorMatch::DestroyAllType(obj);
    obj->Destroying();
  }
  ishold = false;
  JewelSelected = nullptr;
  JewelMatch = nullptr;
  if (Menu* m = Menu::Find()) m->CheckForActiveAllItem();
}

void Touch::ClickedSwap() {
  Menu* m = Menu::Find();
  if (!m) return;
  const gf::TextCaption* label = _swapPricetxt.get();
  // Without a label the price is -1, and MayBuy decides on that value too.
  const int price = label ? Menu::ParsePrice(label->text) : -1;
  if (!m->MayBuy(price)) return;
  if (isSwap == 1) return;  // the last rebuild is still running: nothing charged
  m->ShowReduceCoinsTxt(static_cast<float>(price));
  if (DataManager::Instance) DataManager::Instance->RemoveCoins(price);
  m->UpdateCoinsTextInMain();
  m->StartAnimateSwap();
  // Set before the rebuild starts and cleared at the end of SwapNow, about 4 s later, so further
  // clicks in that time return before any coins are taken.
  isSwap = 1;
  m->ActivateAllLater(1);
  m->CheckForChoosenBtns(0);
  if (MapLoader::Mode == 1) StartSwapNow();
}

void Touch::StartSwapNow() { StartCoroutine(SwapNow()); }

gf::Routine Touch::SwapNow() {
  EditorMatch::down = true;
  Menu::isRun = false;
  BoardSound::Play("NoMoreSound");
  JewelSpawn::isRespawn = true;
  co_await gf::Seconds(1);
  // The level may have been won or lost during the wait; isRun must then stay off.
  if (!LevelOver()) Menu::isRun = true;
  EditorMatch::down = false;
  co_await gf::Seconds(3);
  isSwap = 0;
  gf::Log::Info("__________________Clicked Swap button");
}

// ---- hints ----

void Touch::SupposterTimeCountdown() {
  // Two timers work here: supportTimeRp delays the search for a pair, and supportTime delays
  // showing it. Both stand still while isRun is off.
  if (!Menu::isRun) return;
  // Once at or below zero the timer stays there, so Supposter is called every frame. It returns at
  // once while the first jewel of the pair still exists, and searches again when that jewel is
  // gone.
  if (supportTimeRp <= 0 && JewelSpawn::spawnStart) Supposter();
  else supportTimeRp -= gf::Time::deltaTime;
  if (autoplay && SupportObj[0] && SupportObj[1] && !EditorMatch::down && !isMove && !isPause && !LevelOver())
    AutoPlayMove();
  if (supportTime > 0) {
    isSP = false;
    supportTime -= gf::Time::deltaTime;
    return;
  }
  // isSP lets the pair be put into state 101 once for each time supportTime runs out, not every
  // frame.
  if (!isSP) {
    isSP = true;
    for (auto& w : SupportObj)
      if (Jewel* j = w.get()) j->SetState(101);
  }
}

void Touch::Supposter() {
  if (SupportObj[0]) return;
  auto [a, b] = supporter.Search();
  SupportObj[0] = a;
  SupportObj[1] = b;
  if (a) return;
  // With no swap left, mode 0 ends in a loss, while the other modes get their board rebuilt.
  if (MapLoader::Mode == 0) {
    if (Menu* m = Menu::Find()) {
      m->OpenLose();
    } else {
      Menu::IsLose = true;
      Menu::isRun = false;
    }
    Show(LoseUI.get());
    return;
  }
  StartCoroutine(waitnomove());
  // Gives the rebuilt board 5 s of running time before the next search.
  supportTimeRp = 5.f;
}

// Emptying the pair also lets Supposter search again.
void Touch::removeSupportEffect() {
  for (auto& w : SupportObj) {
    if (Jewel* j = w.get()) j->SetState(100);
    w = nullptr;
  }
}

// Touches and isRun are off for 3.5 s in all: 2.5 s for the banner, then 1 s after the respawn
// request.
gf::Routine Touch::waitnomove() {
  RemoveSelectEffect(JewelSelected.get());
  EditorMatch::down = true;
  Menu::isRun = false;
  BoardSound::Play("NoMoreSound");
  if (nomove) {
    gf::GameObject* banner = gf::ObjectPool::Get().Spawn(nomove, nullptr, {0, 0, -2});
    gf::ObjectPool::Get().Despawn(banner, 2.5f);
  }
  co_await gf::Seconds(2.5);
  ++rebuilds;
  JewelSpawn::isRespawn = true;
  co_await gf::Seconds(1);
  if (!LevelOver()) Menu::isRun = true;
  EditorMatch::down = false;
}

void Touch::AutoPlayMove() {
  Jewel* a = SupportObj[0].get();
  Jewel* b = SupportObj[1].get();
  // This empties SupportObj, so both pointers are taken beforehand.
  removeSupportEffect();
  if (!a || !b || a->isDestroy || b->isDestroy) return;
  supportTimeRp = 1.5f;
  isMove = true;
  ++moves;
  if (a->type == 9 && b->type != 99) {
    EditorMatch::DestroyAllType(b);
    JewelSwap(a, b);
    a->Destroying();
    b->Destroying();
    return;
  }
  ListSwap(a, b);
  a->JewelProcessing();
  b->JewelProcessing();
  JewelSwap(a, b);
}
