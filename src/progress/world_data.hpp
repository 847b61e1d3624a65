// WorldData: the map selection's level buttons of one world.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/object_pool.hpp"
#include "progress/player.hpp"

namespace gf {
class GameObject;
}  // namespace gf

class WorldData : public gf::Component {
 public:
  static inline int world = 0;
  static inline std::vector<Player> Maps;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    world = 0;
    Maps.clear();
  }

  gf::GameObject* groupparent[5] = {};
  int dem = 0;
  // The level button template; its name contains "level1".
  gf::PrefabRef levelButton;

  void Start() override;
};
