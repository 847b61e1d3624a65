// JewelController: the run lists of one kind through a position, along its row and its column.
#pragma once
#include "board/board_types.hpp"

class JewelController {
 public:
  // The position itself is never looked at; the list is empty unless the walks find 2 or more.
  static RunList RowChecker(int type, int y, int x);
  static RunList ColumnChecker(int type, int x, int y);
  // The neighbour rule: a settled board jewel of that kind on a cell without overlay.
  static bool Joins(int type, int x, int y);
};
