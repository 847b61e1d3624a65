// level: one level button of the map selection (number, stars, open or locked).
#pragma once
#include <string>

#include "engine/engine.hpp"
#include "progress/player.hpp"

class level : public gf::Component {
 public:
  Player map;
  int lvshow = 0;
  bool animating = false;  // its own animation runs
  std::string caption;     // the number shown, empty when locked
  std::string spriteName;  // the picture in use
  std::string starSpriteName;
  bool starShown = false;

  // mapsprite[1] is the locked button; starSprite[n] shows n stars.
  std::string mapsprite[2] = {"level_open", "level_locked"};
  std::string starSprite[4] = {"stars_0", "stars_1", "stars_2", "stars_3"};

  void Start() override;
  // Applies map to the button's pictures, caption and touch area.
  void Refresh();
};
