// The possible-move search on plain grids: each pattern it must find, and what it must ignore.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "board/possible_move.hpp"

namespace {

struct Piece {
  int x, y, kind;
};
struct Code {
  int x, y, code;
};
struct MoveCase {
  const char* name;
  std::vector<Piece> pieces = {};
  std::vector<Code> codes = {};
  // While found stays false, a and b keep their defaults and are not compared.
  bool found = false;
  BoardPos a = {}, b = {};
};

// Kinds 10..15 laid out so that no swap exists: same kinds are never orthogonal or diagonal
// neighbours, nor two apart in a line.
BoardGrid MoveFreeKinds() {
  BoardGrid g;
  // One step right adds 1 to the sum and one step up adds 3, modulo 6: (0, 0) holds 10, (1, 0) 11,
  // (0, 1) 13 and (1, 1) 14. The cases place kinds from outside 10 to 15, so a placed piece cannot
  // match the background.
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) g[x][y] = 10 + (x + 3 * y) % 6;
  return g;
}

// A swap is the same whichever end is named first, so both pairs become ordered sets before they
// are compared.
std::set<std::pair<int, int>> AsSet(BoardPos a, BoardPos b) {
  return {{Ix(a.x), Ix(a.y)}, {Ix(b.x), Ix(b.y)}};
}

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PossibleMove : public testing::TestWithParam<MoveCase> {};

TEST_P(PossibleMove, FindsTheExpectedPair) {
  const MoveCase& c = GetParam();
  BoardGrid kinds = MoveFreeKinds();
  BoardGrid codes = FilledGrid(1);
  for (auto& p : c.pieces) {
    kinds[p.x][p.y] = p.kind;
  }
  for (auto& k : c.codes) codes[k.x][k.y] = k.code;
  auto r = FindPossibleMove(codes, kinds);
  // Fatal on a mismatch, so r is not dereferenced below when the search came back empty.
  ASSERT_EQ(r.has_value(), c.found);
  if (c.found) {
    EXPECT_EQ(AsSet(r->first, r->second), AsSet(c.a, c.b));
  }
}

// In pair_end_from_above, kind 2 stands at (0, 0) and (1, 0), and swapping (2, 0) with (2, 1)
// brings the third onto row 0. The overlay cases repeat that layout with code 15 first on the
// jewel, then on the target, and either one rules the swap out. The function at the end names each
// test after its case, so the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PossibleMove,
    testing::Values(
        MoveCase{.name = "move_free_board", .found = false},
        MoveCase{.name = "pair_end_from_above", .pieces = {{0, 0, 2}, {1, 0, 2}, {2, 1, 2}},
                 .found = true, .a = {2, 0}, .b = {2, 1}},
        MoveCase{.name = "pair_end_from_beyond", .pieces = {{0, 0, 2}, {1, 0, 2}, {3, 0, 2}},
                 .found = true, .a = {2, 0}, .b = {3, 0}},
        MoveCase{.name = "pair_left_end_from_below", .pieces = {{4, 5, 2}, {5, 5, 2}, {3, 4, 2}},
                 .found = true, .a = {3, 5}, .b = {3, 4}},
        MoveCase{.name = "column_pair_end_from_side", .pieces = {{4, 2, 2}, {4, 3, 2}, {3, 4, 2}},
                 .found = true, .a = {4, 4}, .b = {3, 4}},
        MoveCase{.name = "column_pair_end_from_beyond", .pieces = {{1, 5, 2}, {1, 6, 2}, {1, 3, 2}},
                 .found = true, .a = {1, 4}, .b = {1, 3}},
        MoveCase{.name = "gap_filled_from_the_side", .pieces = {{0, 4, 3}, {2, 4, 3}, {1, 5, 3}},
                 .found = true, .a = {1, 5}, .b = {1, 4}},
        MoveCase{.name = "type9_pairs_with_right_neighbour", .pieces = {{3, 4, 9}},
                 .found = true, .a = {3, 4}, .b = {4, 4}},
        MoveCase{.name = "type9_at_right_edge_pairs_left", .pieces = {{6, 4, 9}},
                 .found = true, .a = {6, 4}, .b = {5, 4}},
        MoveCase{.name = "overlay_jewel_is_no_partner", .pieces = {{0, 0, 2}, {1, 0, 2}, {2, 1, 2}},
                 .codes = {{2, 1, 15}}, .found = false},
        MoveCase{.name = "overlay_cell_is_no_target", .pieces = {{0, 0, 2}, {1, 0, 2}, {2, 1, 2}},
                 .codes = {{2, 0, 15}}, .found = false},
        MoveCase{.name = "empty_target_is_no_swap", .pieces = {{0, 0, 2}, {1, 0, 2}, {2, 1, 2}, {2, 0, -1}},
                 .found = false},
        MoveCase{.name = "opposite_corners_make_no_gap", .pieces = {{0, 0, 2}, {2, 2, 2}, {1, 1, 5}}, .found = false}),
    [](const testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// Every cell holds -1 here; equal empty cells must not be taken for a run.
TEST(PossibleMove, EmptyBoardHasNoSwap) {
  EXPECT_FALSE(FindPossibleMove(FilledGrid(1), FilledGrid(-1)).has_value());
}

}  // namespace
