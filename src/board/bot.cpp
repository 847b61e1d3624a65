// The goal-aware player's view of the board. Legality and runs come from the game's own swap test
// and run checkers, tried on the live board with the pair exchanged and put back.
#include "board/bot.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/jewel.hpp"
#include "board/jewel_controller.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"
#include "board/touch.hpp"

namespace {

// Weights of what a cleared position brings. A layer worn is the unit of progress; emptying a
// cell and breaking an overlay count more because both open the way to the star.
constexpr double kLayer = 1.0;
constexpr double kEmptied = 1.5;
constexpr double kOverlay = 2.0;
constexpr double kStarStep = 8.0;
constexpr double kLastCells = 10.0;  // emptying every cell left calls the star
constexpr double kBombMade = 3.0;
constexpr double kType9Made = 5.0;
constexpr double kFired = 1.0;
constexpr double kClockCalm = 0.5;
constexpr double kClockShort = 12.0;
constexpr double kAnyJewel = 0.1;
constexpr double kLowRow = 0.03;

using Key = std::pair<int, int>;

Key K(BoardPos p) { return {Ix(p.x), Ix(p.y)}; }

// The layers a hit on (x, y) would wear: the cell's visible count (none while an overlay is on).
int LayersAt(int x, int y) {
  if (MapLoader::Mode != 1) return 0;
  const Cell* c = CellScript::CellAt(x, y);
  if (!c || c->Type < 1 || c->Type > 9) return 0;
  return c->Type;
}

double CellsValue(const std::set<Key>& where) {
  double v = 0;
  for (auto [x, y] : where) {
    const int layers = LayersAt(x, y);
    if (layers > 0) v += kLayer + (layers == 1 ? kEmptied : 0);
  }
  return v;
}

// Positions an area power-up fired at (x, y) would reach.
std::set<Key> AreaOf(int power, int x, int y) {
  std::set<Key> out;
  if (power == powerup::kBomb) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (board::Inside(x + dx, y + dy)) out.insert({x + dx, y + dy});
  } else if (power == powerup::kRow) {
    for (int i = 0; i < board::kCols; ++i) out.insert({i, y});
  } else if (power == powerup::kColumn) {
    for (int i = 0; i < board::kRows; ++i) out.insert({x, i});
  }
  return out;
}

bool ClockShort(const BotClock& c) {
  return c.timeLeft < Bot::kShortTimeSeconds || (c.timeLimit > 0 && c.timeLeft < c.timeLimit * Bot::kShortTimeShare);
}

// The goal value of clearing `cleared` at once, given the runs' shapes.
double Value(const std::set<Key>& cleared, int made, const BotClock& clock) {
  double v = CellsValue(cleared) + kAnyJewel * double(cleared.size());
  std::set<Key> overlays, area;
  int lowest = board::kRows;
  for (auto [x, y] : cleared) {
    lowest = std::min(lowest, y);
    const int nb[4][2] = {{x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}};
    for (auto& n : nb)
      if (board::Inside(n[0], n[1]) && CellScript::map[n[0]][n[1]] > 10) overlays.insert({n[0], n[1]});
    if (const Jewel* j = JewelSpawn::At(x, y)) {
      if (j->PowerUp == powerup::kClock) v += ClockShort(clock) ? kClockShort : kClockCalm;
      if (j->PowerUp >= powerup::kBomb && j->PowerUp <= powerup::kColumn) {
        v += kFired;
        for (Key k : AreaOf(j->PowerUp, x, y))
          if (!cleared.count(k)) area.insert(k);
      }
    }
  }
  v += kOverlay * double(overlays.size()) + CellsValue(area);
  if (MapLoader::Mode == 1 && MapLoader::CellNotEmpty > 0 && !MapLoader::Starwin) {
    int emptied = 0;
    for (const std::set<Key>* w : {&cleared, static_cast<const std::set<Key>*>(&area)})
      for (auto [x, y] : *w)
        if (const Cell* c = CellScript::CellAt(x, y); c && c->Type == 1 && !c->isEmpty) ++emptied;
    if (emptied >= MapLoader::CellNotEmpty) v += kLastCells;
  }
  if (made == 4) v += kBombMade;
  if (made >= 5) v += kType9Made;
  // The star falls one row for every cleared position below it in its column.
  if (const Jewel* star = MapLoader::starwin.get(); star && MapLoader::Starwin) {
    const int sx = Ix(star->PosMap.x), sy = Ix(star->PosMap.y);
    for (auto [x, y] : cleared)
      if (x == sx && y < sy) v += kStarStep;
    for (Key k : area)
      if (k.first == sx && k.second < sy) v += kStarStep;
  }
  if (lowest < board::kRows) v += kLowRow * double(board::kRows - 1 - lowest);
  return v;
}

// A swap that trades the star with the jewel below it brings the star down a row by itself.
double StarSwap(const Jewel* a, const Jewel* b) {
  const Jewel* star = MapLoader::starwin.get();
  if (!star || !MapLoader::Starwin || (a != star && b != star)) return 0;
  const Jewel* other = a == star ? b : a;
  return Ix(other->PosMap.x) == Ix(star->PosMap.x) && other->PosMap.y < star->PosMap.y ? kStarStep : 0;
}

bool Usable(const Jewel* j) { return j && !j->isDestroy && !j->isMove; }

// The swap's clears, tried through the game's own checks; false when the game would refuse it.
bool Try(Jewel* a, Jewel* b, const BotClock& clock, BotSwap& out) {
  std::set<Key> cleared;
  int made = 0;
  // A type-9 jewel slid onto (or from) anything but the star clears every jewel of that kind.
  Jewel* nine = a->type == jewelkind::kType9 && b->type != jewelkind::kStar ? a
              : b->type == jewelkind::kType9 && a->type != jewelkind::kStar ? b : nullptr;
  if (nine) {
    const Jewel* other = nine == a ? b : a;
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y)
        if (const Jewel* j = JewelSpawn::At(x, y); j && j->type == other->type && !j->isMove) cleared.insert({x, y});
    cleared.insert(K(a->PosMap));
    cleared.insert(K(b->PosMap));
  } else {
    if (!Touch::BackChecker(a, b) && !Touch::BackChecker(b, a)) return false;
    Touch::ListSwap(a, b);
    for (Jewel* j : {a, b}) {
      const int x = Ix(j->PosMap.x), y = Ix(j->PosMap.y);
      const RunList r = JewelController::RowChecker(j->type, y, x);
      const RunList c = JewelController::ColumnChecker(j->type, x, y);
      made = std::max(made, int(r.size() + c.size()));
      for (const RunList* l : {&r, &c})
        for (BoardPos p : *l) cleared.insert(K(p));
    }
    Touch::ListSwap(a, b);  // put back
  }
  if (cleared.empty()) return false;
  out.a = a->PosMap;
  out.b = b->PosMap;
  out.cleared = int(cleared.size());
  out.value = Value(cleared, made, clock) + StarSwap(a, b);
  return true;
}

}  // namespace

bool Bot::BoardStill() {
  if (EditorMatch::down || ProcessABC::DropTimer > 0) return false;
  if (ProcessABC* r = ProcessABC::Instance; r && !r->isdroped) return false;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y)
      if (const Jewel* j = JewelSpawn::At(x, y); j && (j->isMove || j->isDestroy || !j->Settled())) return false;
  return true;
}

std::vector<BotSwap> Bot::Swaps(const BotClock& clock) {
  std::vector<BotSwap> out;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      Jewel* a = JewelSpawn::At(x, y);
      if (!Usable(a)) continue;
      for (auto [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
        Jewel* b = JewelSpawn::At(nx, ny);
        if (!Usable(b)) continue;
        BotSwap s;
        if (Try(a, b, clock, s)) out.push_back(s);
      }
    }
  return out;
}

std::optional<BotSwap> Bot::Choose(const BotClock& clock) {
  std::optional<BotSwap> best;
  for (const BotSwap& s : Swaps(clock))
    if (!best || s.value > best->value) best = s;
  return best;
}
