// The possible-move search over plain grids; the live-board half of Supporter is in supporter.cpp.
#include "board/possible_move.hpp"

// Finds one swap that would make a line of three or use a type-9 jewel, working on plain grids
// rather than live jewels. Kinds on cells with codes above 9 are first blanked to -1, so they
// neither start nor complete a line. The search then goes column by column and stops at the first
// hit: for each jewel it tries to extend a pair with an equal neighbour, then to fill the space
// between two equal diagonal neighbours.
BoardGrid VirtualBoard(const BoardGrid& codes, const BoardGrid& kinds) {
  BoardGrid v;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y)
      v[x][y] = (kinds[x][y] >= 0 && codes[x][y] <= 9) ? kinds[x][y] : -1;
  return v;
}

std::optional<MovePair> FindPossibleMoveVirtual(const BoardGrid& virtualjewel) {
  Supporter s;
  s.virtualjewel = virtualjewel;
  if (!s.SearchVirtual()) return std::nullopt;
  return MovePair{s.Result[0], s.Result[1]};
}

std::optional<MovePair> FindPossibleMove(const BoardGrid& codes, const BoardGrid& kinds) {
  return FindPossibleMoveVirtual(VirtualBoard(codes, kinds));
}

bool Supporter::SearchVirtual() {
  // Cleared first, so a search without a hit does not leave an older pair behind.
  Result[0] = Result[1] = kNoPos;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      if (virtualjewel[x][y] == -1) continue;
      auto r = positionChecker(x, y);
      if (r.first != kNoPos) {
        Result[0] = r.first;
        Result[1] = r.second;
        return true;
      }
    }
  return false;
}

std::pair<BoardPos, BoardPos> Supporter::positionChecker(int x, int y) const {
  // Both checkers get each neighbour; the one for the other axis gives nothing, unless the jewel
  // is type 9.
  for (BoardPos v : same(x, y)) {
    if (auto r = YChecker(v, x, y)) return *r;
    if (auto r = XChecker(v, x, y)) return *r;
  }
  if (auto r = JumpChecker(x, y)) return *r;
  return {kNoPos, kNoPos};
}

std::vector<BoardPos> Supporter::same(int x, int y) const {
  const int t = At(x, y);
  std::vector<BoardPos> out;
  const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
  for (auto& n : nb) {
    if (!board::Inside(n[0], n[1])) continue;
    // A type-9 jewel pairs with anything next to it.
    if (t == 9 || At(n[0], n[1]) == t) out.push_back(Pos(n[0], n[1]));
  }
  return out;
}

std::optional<MovePair> Supporter::YChecker(BoardPos v, int x, int y) const {
  const int t = At(x, y);
  const BoardPos here = Pos(x, y);
  // Type 9 needs no line: a swap with a held neighbour in this row is enough, whichever neighbour
  // v is.
  if (t == 9) {
    if (HoldsKind(x + 1, y)) return MovePair{here, Pos(x + 1, y)};
    if (HoldsKind(x - 1, y)) return MovePair{here, Pos(x - 1, y)};
  }
  int dir;
  if (Ix(v.x) > x) dir = 1;
  else if (Ix(v.x) < x) dir = -1;
  else return std::nullopt;
  // For a pair at x = 2 and 3, seen from 2, the gap is 4, and the third jewel may come from (4, y
  // - 1), (4, y + 1) or (5, y).
  const int px = x + 2 * dir;
  if (!HoldsKind(px, y)) return std::nullopt;
  const int from[3][2] = {{px, y - 1}, {px, y + 1}, {px + dir, y}};
  for (auto& f : from)
    if (At(f[0], f[1]) == t) return MovePair{Pos(px, y), Pos(f[0], f[1])};
  return std::nullopt;
}

std::optional<MovePair> Supporter::XChecker(BoardPos v, int x, int y) const {
  const int t = At(x, y);
  const BoardPos here = Pos(x, y);
  if (t == 9) {
    if (HoldsKind(x, y + 1)) return MovePair{here, Pos(x, y + 1)};
    if (HoldsKind(x, y - 1)) return MovePair{here, Pos(x, y - 1)};
  }
  int dir;
  if (Ix(v.y) > y) dir = 1;
  else if (Ix(v.y) < y) dir = -1;
  else return std::nullopt;
  // The row pattern turned upright: a pair at y = 3 and 2, seen from 3, has its gap at 1.
  const int py = y + 2 * dir;
  if (!HoldsKind(x, py)) return std::nullopt;
  const int from[3][2] = {{x - 1, py}, {x + 1, py}, {x, py + dir}};
  for (auto& f : from)
    if (At(f[0], f[1]) == t) return MovePair{Pos(x, py), Pos(f[0], f[1])};
  return std::nullopt;
}

std::vector<BoardPos> Supporter::sameJump(int x, int y) const {
  const int t = At(x, y);
  std::vector<BoardPos> out;
  const int d[4][2] = {{x - 1, y - 1}, {x + 1, y + 1}, {x + 1, y - 1}, {x - 1, y + 1}};
  for (auto& n : d)
    if (board::Inside(n[0], n[1]) && At(n[0], n[1]) == t) out.push_back(Pos(n[0], n[1]));
  return out;
}

std::optional<MovePair> Supporter::JumpChecker(int x, int y) const {
  auto D = sameJump(x, y);
  if (D.size() < 2) return std::nullopt;
  for (size_t i = 0; i < D.size(); ++i)
    for (size_t j = i + 1; j < D.size(); ++j) {
      // Corners (2, 2) and (4, 2) around (3, 3) average to (3, 2), where the centre jewel
      // completes the row.
      const int mx = (Ix(D[i].x) + Ix(D[j].x)) / 2, my = (Ix(D[i].y) + Ix(D[j].y)) / 2;
      if (mx == x && my == y) continue;  // opposite corners
      if (HoldsKind(mx, my)) return MovePair{Pos(x, y), Pos(mx, my)};
    }
  return std::nullopt;
}
