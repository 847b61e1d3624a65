// Run lists along a row and a column.
#include "board/jewel_controller.hpp"

#include "board/cell_script.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"

// Walks outward from a position while the neighbours keep joining, and hands back the whole
// stretch, start included, once it holds three positions.
bool JewelController::Joins(int type, int x, int y) {
  if (!board::Inside(x, y)) return false;
  const Jewel* j = JewelSpawn::JewelList[x][y].get();
  return j && j->type == type && !j->isDestroy && !j->isMove && CellScript::map[x][y] <= 9;
}

RunList JewelController::RowChecker(int type, int y, int x) {
  int lo = x, hi = x;
  while (Joins(type, lo - 1, y)) --lo;
  while (Joins(type, hi + 1, y)) ++hi;
  RunList out;
  // hi - lo counts the joined neighbours without the start: matches at 2 and 4 around x = 3 give
  // 2, so three positions go out.
  if (hi - lo < 2) return out;
  for (int i = lo; i <= hi; ++i) out.push_back(Pos(i, y));
  return out;
}

RunList JewelController::ColumnChecker(int type, int x, int y) {
  int lo = y, hi = y;
  while (Joins(type, x, lo - 1)) --lo;
  while (Joins(type, x, hi + 1)) ++hi;
  RunList out;
  if (hi - lo < 2) return out;
  for (int i = lo; i <= hi; ++i) out.push_back(Pos(x, i));
  return out;
}
