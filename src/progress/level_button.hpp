// level: one level button of the map selection (number, stars, open or locked).
#pragma once
#include <string>

#include "engine/component.hpp"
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
  static constexpr const char* mapsprite[2] = {"art/ui/level_button", "art/ui/level_button_locked"};
  static constexpr const char* starSprite[4] = {"art/ui/stars_0", "art/ui/stars_1", "art/ui/stars_2", "art/ui/stars_3"};

  // The map's page builder refreshes a button as it makes it: Start refreshes it again only if
  // its level or its beat changed since.
  void Start() override;
  // A level not yet won beats gently to invite a first win.
  void Update() override;
  // Applies map to the button's pictures, caption and touch area.
  void Refresh();

 private:
  bool refreshed_ = false;
  Player refreshedMap_;
  bool refreshedAnimating_ = false;
};
