// The board drawn: sprites that follow the board's picture names, and the views that turn the
// jewels' "state", the cells' clips and the level banner into animation.
#pragma once
#include <string>
#include <string_view>

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/render/sprite_renderer.hpp"

class BoardPicture;

// Draws the picture its BoardPicture names, through the art table. Name, size and visibility
// are taken when drawing, so nothing is looked up (or loaded) on the null backend.
class BoardSprite : public gf::SpriteRenderer {
 public:
  BoardPicture* source = nullptr;             // null: the BoardPicture on this object
  gf::GameObject* hideWhileActive = nullptr;  // an overlay's "Break" child takes over its picture
  bool fillCamera = false;                    // a backdrop that covers the camera's whole view

  void Draw(gf::Painter& painter) override;
  // Takes the picture's name, size and visibility; what Draw does first.
  void Sync();

 private:
  std::string shownName_;
  bool known_ = false;
};

namespace boardview {
// A BoardPicture with a BoardSprite drawing it.
BoardPicture* AddPicture(gf::GameObject* o, const std::string& name, int sortingOrder = 0);
// A plain sprite of a table picture (break frames, ghosts, glows).
gf::SpriteRenderer* AddArt(gf::GameObject* o, std::string_view name, int sortingOrder = 0);
// The Animator of o with the one clip given, played whenever o is shown.
gf::Animator* AddClip(gf::GameObject* o, gf::AnimationClip clip);
// The jewel's "Render" child: sprite, hint glow and the animator its "state" drives.
void DressJewel(gf::GameObject* render);
// A cell: sprite and the colour change its layer clips play.
void DressCell(gf::GameObject* cell);
}  // namespace boardview

// Plays the animator state of the "state" value each time the board sets one.
class JewelView : public gf::Component {
 public:
  static const char* StateName(int state);
  void Awake() override;
  void Update() override;

 private:
  BoardPicture* picture_ = nullptr;
  gf::Animator* animator_ = nullptr;
  int seen_ = -1;
};

// Layer clips: the picture of the layer below fades in under the old one, and the last layer
// fades to clear.
class CellView : public gf::Component {
 public:
  static constexpr float kFade = 0.45f;
  // The picture a clip ends on; empty for clear.
  static std::string ClipTarget(std::string_view clip, std::string_view current);
  void Awake() override;
  void Update() override;

 private:
  BoardPicture* picture_ = nullptr;
  gf::SpriteRenderer* ghost_ = nullptr;
  int seen_ = 0;
};

// Shows the "LEVEL" ribbon while the banner's digits are out.
class LevelBannerView : public gf::Component {
 public:
  gf::GameObject* ribbon = nullptr;
  void Update() override;
};
