// WorldData: the map selection's level buttons of one world.
#pragma once
#include <vector>

#include "engine/engine.hpp"
#include "progress/player.hpp"

class WorldData : public gf::Component {
 public:
  static inline int world = 0;
  static inline std::vector<Player> Maps;

  gf::GameObject* groupparent[5] = {};
  int dem = 0;
  // The level button template; its name contains "level1".
  gf::PrefabRef levelButton;

  void Start() override;
};
