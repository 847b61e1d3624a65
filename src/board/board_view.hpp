// The board drawn: sprites that follow the board's picture names, and the views that turn the
// jewels' "state", the cells' clips and the level banner into animation.
#pragma once
#include <string>
#include <string_view>

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/render/sprite_renderer.hpp"

#include "board/board_picture.hpp"

struct BoardArtEntry;

// Draws the picture its BoardPicture names, through the art table. Name, size and visibility
// are taken when drawing, so nothing is looked up (or loaded) on the null backend.
class BoardSprite : public gf::SpriteRenderer {
 public:
  BoardPicture* source = nullptr;             // null: the BoardPicture on this object
  gf::GameObject* hideWhileActive = nullptr;  // an overlay's "Break" child takes over its picture
  bool fillCamera = false;                    // a backdrop that covers the camera's whole view
  // Jewels and their marks: cut off above the board's top row, so new jewels come into view
  // from the board's edge rather than over the sky and the top panel.
  bool clipToBoard = false;

  void Draw(gf::Painter& painter) override;
  // Takes the picture's name, size and visibility; what Draw does first.
  void Sync();

 private:
  std::string shownName_;
  const BoardArtEntry* entry_ = nullptr;
};

namespace boardview {
// The sprite drawing o's picture.
BoardSprite* SpriteOf(gf::GameObject* o);
// A BoardPicture, with a BoardSprite drawing it.
BoardPicture* AddPicture(gf::GameObject* o, const std::string& name, int sortingOrder = 0);
// A plain sprite of a table picture (break frames, ghosts, glows).
gf::SpriteRenderer* AddArt(gf::GameObject* o, std::string_view name, int sortingOrder = 0);
// The Animator of o with the one clip given, played whenever o is shown.
gf::Animator* AddClip(gf::GameObject* o, gf::AnimationClip clip);
// The jewel's "Render" child: its sprite and the animator its "state" drives.
void DressJewel(gf::GameObject* render);
// A cell: sprite and the colour change its layer clips play.
void DressCell(gf::GameObject* cell);
}  // namespace boardview

// The jewel's animator: each "state" the board sets plays its clip (set again, played again).
// The hint glow behind the jewel is made the first time a hint is shown.
class JewelAnimator : public gf::Animator, public BoardPictureListener {
 public:
  static const char* StateName(int state);
  // The jewel's clips; once. A jewel made ahead of the fill gets them then, not when shown.
  void AddStates();
  void Awake() override;
  void OnDestroy() override;
  void OnState(BoardPicture& picture) override;

 private:
  BoardPicture* picture_ = nullptr;
  bool statesAdded_ = false;
};

// A cell's sprite. On a layer clip the picture of the layer below shows under the old one,
// which fades away; the last layer fades to clear.
class CellSprite : public BoardSprite, public BoardPictureListener {
 public:
  static constexpr float kFade = 0.45f;
  // The picture a clip ends on; empty for clear.
  static std::string ClipTarget(std::string_view clip, std::string_view current);
  void Awake() override;
  void OnDestroy() override;
  void OnClip(BoardPicture& picture) override;

 private:
  BoardPicture* picture_ = nullptr;
  gf::SpriteRenderer* ghost_ = nullptr;
};

// Shows the "LEVEL" ribbon while the banner's digits are out.
class LevelBannerView : public gf::Component {
 public:
  gf::GameObject* ribbon = nullptr;
  void Update() override;
};
