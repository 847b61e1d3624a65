// The first fill (always with a possible swap), the rebuild, the refill and single new jewels.
#include "board/jewel_spawn.hpp"

#include <algorithm>

#include "board/board_picture.hpp"
#include "board/board_view.hpp"
#include "board/cell_script.hpp"
#include "board/effect.hpp"
#include "board/jewel.hpp"
#include "board/map_loader.hpp"
#include "board/process_abc.hpp"
#include "level/menu.hpp"

void JewelSpawn::Awake() {
  Instance = this;
  for (auto& col : JewelList)
    for (auto& j : col) j = nullptr;
  posX.fill(0);
  spawnStart = true;
}

void JewelSpawn::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void JewelSpawn::Update() {
  if (!isRespawn) {
    // A few hidden jewels a frame: during the opening the first fill's and, after them, a stock
    // for a rebuild (the Swap booster can be pressed as soon as the board is filled), which
    // would otherwise make a whole board's jewels in one frame; later, the stock made up again.
    if (Menu::IsWin || Menu::IsLose) {
      // No rebuild can come: the stock goes a few a frame while the result panel stands, not
      // all at once with the scene.
      for (int i = 0; i < kAheadPerFrame * 2 && aheadUsed_ < ahead_.size(); ++i)
        gf::GameObject::Destroy(ahead_[aheadUsed_++].get());
      return;
    }
    if (CellScript::Instance) {
      const int stock = CellCount(CellScript::map);
      const size_t want = size_t(aheadDone_ ? stock : FillCount(CellScript::map) + stock);
      for (int i = 0; i < kAheadPerFrame && ahead_.size() - aheadUsed_ < want; ++i) MakeAhead();
    }
    return;
  }
  isRespawn = false;
  Respawn();
}

int JewelSpawn::CellCount(const BoardGrid& map) {
  int n = 0;
  for (const auto& col : map)
    for (int code : col) n += code >= 1;
  return n;
}

int JewelSpawn::FillCount(const BoardGrid& map) {
  int n = 0;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = board::kRows - 1; y >= 0; --y) {
      const int code = map[x][y];
      if (code < 1) continue;
      ++n;
      if (code >= 11 && board::IsLockCode(code)) break;
    }
  return n;
}

// The same objects and parts, in the same order, as CreateJewel makes; nothing wakes up before
// the jewel is shown.
void JewelSpawn::MakeAhead() {
  gf::GameObject* o = gf::GameObject::Create("Jewel", gameObject());
  o->SetActive(false);
  gf::GameObject* r = gf::GameObject::Create("Render", o);
  // A picture of the table until the fill gives it its kind's.
  r->AddComponent<BoardPicture>()->picture = JewelSprites.empty() ? std::string() : JewelSprites[0];
  boardview::DressJewel(r);
  r->GetComponent<JewelAnimator>()->AddStates();  // the costly part of waking up, done now
  o->AddComponent<Jewel>();
  o->AddComponent<gf::TouchArea2D>();  // what Jewel::Awake would add
  ahead_.push_back(o);
}

BoardGrid JewelSpawn::Kinds() {
  BoardGrid g;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      const Jewel* j = JewelList[x][y].get();
      g[x][y] = j ? j->type : -1;
    }
  return g;
}

int JewelSpawn::RandomJewel() { return gf::Random::Range(0, MapLoader::Mode == 0 ? 7 : 6); }

Jewel* JewelSpawn::CreateJewel(int x, int y, int k, float startY) {
  gf::GameObject* o = nullptr;
  // Only a whole board's fill takes jewels made ahead: a refill's jewels are made there and
  // then, as they always were, so the stock waits for the next rebuild.
  while (!o && filling_ && aheadUsed_ < ahead_.size()) o = ahead_[aheadUsed_++].get();
  Jewel* j = nullptr;
  if (o) {
    o->GetChild(0)->GetComponent<BoardPicture>()->picture = k >= 0 && k < int(JewelSprites.size()) ? JewelSprites[k] : "";
    o->localPosition = {float(x), startY, -1.f};
    o->SetActive(true);
    j = o->GetComponent<Jewel>();
  } else {
    o = gf::GameObject::Create("Jewel", gameObject());
    gf::GameObject* r = gf::GameObject::Create("Render", o);
    auto* pic = r->AddComponent<BoardPicture>();
    if (k >= 0 && k < int(JewelSprites.size())) pic->picture = JewelSprites[k];
    boardview::DressJewel(r);
    o->localPosition = {float(x), startY, -1.f};
    j = o->AddComponent<Jewel>();
  }
  j->type = k;
  j->PosMap = Pos(x, y);
  j->x = x;
  j->y = y;
  j->effect = effect;
  j->Number = Number;
  j->NumberSprite = NumberSprite;
  if (startY != float(y)) {
    j->baseY = float(y);
    j->isMove = true;
  }
  JewelList[x][y] = j;
  return j;
}

bool JewelSpawn::PlantSwap(const BoardGrid& map, BoardGrid& kinds) {
  auto usable = [&](int x, int y) {
    return board::Inside(x, y) && kinds[x][y] >= 0 && kinds[x][y] != 99 && map[x][y] <= 9;
  };
  struct Plan {
    int sx, sy, tx, ty, ax, ay, bx, by;
  };
  std::vector<Plan> plans;
  const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int sx = 0; sx < board::kCols; ++sx)
    for (int sy = 0; sy < board::kRows; ++sy) {
      if (!usable(sx, sy)) continue;
      for (auto& d : dirs) {
        // The jewel at s moves into t and completes a line of three there.
        const int tx = sx + d[0], ty = sy + d[1];
        if (!usable(tx, ty)) continue;
        for (int axis = 0; axis < 2; ++axis) {
          const int ux = axis == 0 ? 1 : 0, uy = axis == 0 ? 0 : 1;
          for (int off = -2; off <= 0; ++off) {
            int cells[2][2], n = 0;
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) {
              const int cx = tx + (off + i) * ux, cy = ty + (off + i) * uy;
              if (cx == tx && cy == ty) continue;
              if ((cx == sx && cy == sy) || !usable(cx, cy)) ok = false;
              else { cells[n][0] = cx; cells[n][1] = cy; ++n; }
            }
            if (ok) plans.push_back({sx, sy, tx, ty, cells[0][0], cells[0][1], cells[1][0], cells[1][1]});
          }
        }
      }
    }
  if (plans.empty()) return false;
  const int kindsCount = MapLoader::Mode == 0 ? 7 : 6;
  const int first = gf::Random::Range(0, int(plans.size()));
  for (size_t n = 0; n < plans.size(); ++n) {
    const Plan& p = plans[(first + n) % plans.size()];
    BoardGrid g = kinds;
    const int k = RandomJewel();
    g[p.sx][p.sy] = g[p.ax][p.ay] = g[p.bx][p.by] = k;
    g[p.tx][p.ty] = (k + 1) % kindsCount;
    if (FindPossibleMove(map, g)) {
      kinds = g;
      return true;
    }
  }
  return false;
}

BoardGrid JewelSpawn::RollFill(const BoardGrid& map, BoardPos starPos) {
  BoardGrid kinds = FilledGrid(-1);
  for (int roll = 0; roll < kMaxFillRolls; ++roll) {
    kinds = FilledGrid(-1);
    for (int x = 0; x < board::kCols; ++x)
      for (int y = board::kRows - 1; y >= 0; --y) {
        const int code = map[x][y];
        if (code < 1) continue;
        kinds[x][y] = (Pos(x, y) == starPos) ? 99 : RandomJewel();
        // Positions below a lock overlay get no jewel at the start.
        if (code >= 11 && board::IsLockCode(code)) break;
      }
    if (FindPossibleMove(map, kinds)) return kinds;
  }
  // A board on which chance finds no swap would be rolled for ever: build one instead.
  if (PlantSwap(map, kinds))
    gf::Log::Warning("no possible swap after " + std::to_string(kMaxFillRolls) + " fills; one was planted");
  else
    gf::Log::Error("this board allows no possible swap at all");
  return kinds;
}

void JewelSpawn::StartGameSpawn(const BoardGrid& map) {
  BoardPos starPos = kNoPos;
  if (Jewel* s = MapLoader::starwin.get(); s && s->type == 99) starPos = s->PosMap;
  const BoardGrid kinds = RollFill(map, starPos);
  aheadDone_ = true;
  filling_ = true;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = board::kRows - 1; y >= 0; --y) {
      if (kinds[x][y] < 0) continue;
      Jewel* j = CreateJewel(x, y, kinds[x][y], float(y + 11));
      if (kinds[x][y] == 99) {
        j->PowerUp = 99;
        j->picture->shown = false;
        gf::PrefabRef starT = starTemplate;
        if (!starT && ProcessABC::Instance) starT = ProcessABC::Instance->star;
        Effect::SpawnStarWin(j, starT, true);
        MapLoader::starwin = j;
      }
    }
  filling_ = false;
}

void JewelSpawn::Respawn() {
  for (auto& col : JewelList)
    for (auto& w : col) w = nullptr;
  // Objects go at the end of the frame, so the star jewel can still tell where it stood.
  std::vector<const gf::GameObject*> ahead;
  for (size_t i = aheadUsed_; i < ahead_.size(); ++i) ahead.push_back(ahead_[i].get());
  std::sort(ahead.begin(), ahead.end());
  for (gf::GameObject* c : gameObject()->children())
    if (c->GetComponent<Jewel>() && !std::binary_search(ahead.begin(), ahead.end(), c)) gf::GameObject::Destroy(c);
  StartGameSpawn(CellScript::map);
  // Ones made ahead and not needed stay hidden for the next rebuild.
  ahead_.erase(ahead_.begin(), ahead_.begin() + long(aheadUsed_));
  std::erase_if(ahead_, [](const gf::Weak<gf::GameObject>& o) { return !o; });
  aheadUsed_ = 0;
}

void JewelSpawn::SpawnJe() {
  if (!spawnStart) return;
  for (int x = 0; x < board::kCols; ++x) {
    posX[x] = 0;
    int gate = -1;
    for (int y = board::kRows - 1; y >= 0; --y)
      if (board::IsLockCode(CellScript::map[x][y])) { gate = y; break; }
    for (int y = gate + 1; y < board::kRows; ++y) {
      if (CellScript::map[x][y] < 1) continue;
      Jewel* j = JewelList[x][y].get();
      if (!j || j->isDestroy) Spawn(x, y);
    }
  }
}

Jewel* JewelSpawn::Spawn(int x, int y) {
  const int k = RandomJewel();
  Jewel* j = CreateJewel(x, y, k, float(11 + posX[x]));
  j->isMove = true;
  if (gf::Random::Range(0, 100) == 83 && MapLoader::Mode == 1) {
    Effect::SpawnClock(clockTemplate, j, 0);
    j->PowerUp = powerup::kClock;
  }
  posX[x] += 1;
  return j;
}
