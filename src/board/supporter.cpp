// The live-board half of the possible-move searcher.
#include "board/cell_script.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/possible_move.hpp"

void Supporter::SetVirtualJewel() { virtualjewel = VirtualBoard(CellScript::map, JewelSpawn::Kinds()); }

std::pair<Jewel*, Jewel*> Supporter::ObjFinder(const BoardPos v[2]) const {
  return {JewelSpawn::At(v[0]), JewelSpawn::At(v[1])};
}

// The board changes between searches, so the snapshot is rebuilt each time. Result is read only
// after a successful search, and its two positions are turned into jewels.
std::pair<Jewel*, Jewel*> Supporter::Search() {
  SetVirtualJewel();
  if (!SearchVirtual()) return {nullptr, nullptr};
  return ObjFinder(Result);
}
