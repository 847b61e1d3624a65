// The search for a swap that would complete a run of three, over a grid of jewel kinds.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "board/board_types.hpp"

// A candidate swap: two board positions (order carries no meaning).
using MovePair = std::pair<BoardPos, BoardPos>;

// The searcher's virtual board: the kind at each position, -1 where no jewel stands or the cell
// carries an overlay. kinds uses -1 for "no jewel".
BoardGrid VirtualBoard(const BoardGrid& codes, const BoardGrid& kinds);

// The first swap found scanning columns left to right, rows bottom to top; none if no swap exists.
std::optional<MovePair> FindPossibleMove(const BoardGrid& codes, const BoardGrid& kinds);
// The same on a ready virtual board.
std::optional<MovePair> FindPossibleMoveVirtual(const BoardGrid& virtualjewel);

// The search steps, one object per searcher (the spawner's and the touch controller's).
class Supporter {
 public:
  BoardGrid virtualjewel = FilledGrid(-1);
  BoardPos Result[2] = {kNoPos, kNoPos};

  // Rebuilds virtualjewel from the live board (JewelSpawn::JewelList and CellScript::map).
  void SetVirtualJewel();
  // Rebuilds, searches and returns the jewels of the first swap found (both null when none).
  std::pair<class Jewel*, class Jewel*> Search();
  std::pair<class Jewel*, class Jewel*> ObjFinder(const BoardPos v[2]) const;

  // Search over virtualjewel as it stands; Result holds the answer.
  bool SearchVirtual();
  std::pair<BoardPos, BoardPos> positionChecker(int x, int y) const;
  std::vector<BoardPos> same(int x, int y) const;
  std::optional<MovePair> YChecker(BoardPos v, int x, int y) const;
  std::optional<MovePair> XChecker(BoardPos v, int x, int y) const;
  std::vector<BoardPos> sameJump(int x, int y) const;
  std::optional<MovePair> JumpChecker(int x, int y) const;

 private:
  int At(int x, int y) const { return board::Inside(x, y) ? virtualjewel[x][y] : -1; }
  bool HoldsKind(int x, int y) const { return At(x, y) != -1; }
};
