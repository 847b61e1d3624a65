// The board's picture names mapped onto the art files, with the size each is drawn at.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

struct BoardArtEntry {
  std::string_view name;  // the board's picture name
  std::string_view path;  // art asset without extension
  gf::Vec2 size;          // in the object's local units (before its own and its parents' scales)
};

namespace boardart {
// Every board picture, one table; nothing when the name is unknown.
const BoardArtEntry* Find(std::string_view name);
const std::vector<BoardArtEntry>& All();
// Break frames of an overlay ("lock" -> lock_broken_1, lock_broken_2).
std::vector<std::string> BreakFrames(std::string_view overlay);
}  // namespace boardart
