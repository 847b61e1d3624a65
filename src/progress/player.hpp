// Player: one level record of the progress list.
#pragma once
#include <cstdint>
#include <string>

struct Player {
  int Level = 0;
  std::string Name;
  bool UnLocked = false;
  int Stars = 0;
  int64_t HightScore = 0;

  bool operator==(const Player&) const = default;
};

// World index 0..2 of an Arcade level number.
inline int WorldOfLevel(int level) { return (level - 1) / 99; }
// Number shown for a level within its world, 1..99.
inline int NumberInWorld(int level) { return level - 99 * WorldOfLevel(level); }
