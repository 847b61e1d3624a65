// Board-wide value types: the 7 x 9 grid, board positions and run lists.
#pragma once
#include <array>
#include <cmath>
#include <vector>

#include "engine/math.hpp"

namespace board {
constexpr int kCols = 7;
constexpr int kRows = 9;
inline bool Inside(int x, int y) { return x >= 0 && x < kCols && y >= 0 && y < kRows; }
// Units digit 4 marks a lock wherever falls and refills look for one (codes 4, 14, 24, ...).
inline bool IsLockCode(int code) { return code % 10 == 4; }
// Codes above 9 carry an overlay: the jewel there neither joins runs nor gets cleared by areas.
inline bool HasOverlay(int code) { return code > 9; }
}  // namespace board

// Indexed [x][y]: x = column from the left, y = row from the bottom.
using BoardGrid = std::array<std::array<int, board::kRows>, board::kCols>;

inline BoardGrid FilledGrid(int value) {
  BoardGrid g;
  for (auto& col : g) col.fill(value);
  return g;
}

// Board positions are float pairs holding whole numbers; (-1, -1) is none.
using BoardPos = gf::Vec2;
inline constexpr BoardPos kNoPos{-1, -1};
inline BoardPos Pos(int x, int y) { return BoardPos(static_cast<float>(x), static_cast<float>(y)); }
inline int Ix(float v) { return static_cast<int>(std::lround(v)); }

using RunList = std::vector<BoardPos>;
