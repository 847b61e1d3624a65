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

  static constexpr int kPages = 5;
  static constexpr int kPerPage = 20;  // five rows of four

  gf::GameObject* groupparent[kPages] = {};
  int dem = 0;  // buttons made so far
  // The level button template; its name contains "level1".
  gf::PrefabRef levelButton;

  // Makes the buttons of the page in view (the world's remembered page); the other pages lie
  // out of view and are made one a frame from the next frame on, nearest first, or all at once
  // as soon as a press, a scroll or a slide could bring one of them into play.
  void Start() override;
  void Update() override;
  // The pages still to be made.
  const std::vector<int>& pagesLeft() const { return pagesLeft_; }
  // Makes every page still to be made, now.
  void BuildAll();

 private:
  void BuildPage(int page);
  std::vector<int> pagesLeft_;
  int64_t startFrame_ = -1;
};
