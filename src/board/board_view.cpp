// Sprites from the art table and the views that animate jewels, cells and the level banner.
#include "board/board_view.hpp"

#include <algorithm>
#include <set>

#include "board/board_art.hpp"
#include "board/board_clips.hpp"
#include "board/board_picture.hpp"
#include "board/board_types.hpp"
#include "board/jewel_spawn.hpp"
#include "engine/tween.hpp"

// The art table is searched only when the name differs from the one last drawn, while visibility
// and the camera fit are worked out on every call. A name without art empties the sprite path but
// leaves the previous size.
void BoardSprite::Sync() {
  BoardPicture* pic = source ? source : gameObject()->GetComponent<BoardPicture>();
  if (!pic) return;
  if (pic->picture != shownName_) {
    shownName_ = pic->picture;
    entry_ = boardart::Find(shownName_);
    sprite = entry_ ? std::string(entry_->path) : std::string();
    if (entry_) size = entry_->size;
    // Shared by all board sprites, so a missing name is logged once per process, however many
    // objects ask for it.
    static std::set<std::string> warned;
    if (!entry_ && !shownName_.empty() && warned.insert(shownName_).second)
      gf::Log::Warning("the board has no art for picture '" + shownName_ + "'");
  }
  visible = pic->shown && !(hideWhileActive && hideWhileActive->activeSelf());
  if (fillCamera && gf::Camera::main && entry_) {
    // Cover the whole view, keeping the picture's shape.
    const float h = 2 * gf::Camera::main->orthographicSize, w = h * gf::Camera::main->aspect();
    const float shape = entry_->size.x / entry_->size.y;
    // The larger of the two heights wins, so no edge stays bare. With orthographicSize 7.2, h is
    // 14.4; at aspect 2, w is 28.8, and a square picture becomes 28.8 by 28.8, overflowing above
    // and below.
    const float coverH = std::max(h, w / shape);
    const gf::Vec3 s = gameObject()->lossyScale();
    // Dividing by the world scale cancels it: an object scaled by 2 takes half the size. The scale
    // must not be zero.
    size = {coverH * shape / s.x, coverH / s.y};
  }
}

void BoardSprite::Draw(gf::Painter& painter) {
  Sync();
  if (!clipToBoard || !JewelSpawn::Instance || !visible) {
    gf::SpriteRenderer::Draw(painter);
    return;
  }
  // The board's top edge, worked out once a frame for all the jewels cut off at it.
  static uint64_t topPass = 0;
  static const JewelSpawn* topOf = nullptr;
  static float top = 0;
  // The spawner is part of the key, so a new board drawn in the same pass doesn't reuse the old
  // edge. Row 8 is the top row, so its upper edge is at local y 8.5.
  if (topPass != painter.pass() || topOf != JewelSpawn::Instance) {
    topPass = painter.pass();
    topOf = JewelSpawn::Instance;
    top = JewelSpawn::Instance->gameObject()->TransformPoint({0, board::kRows - 0.5f, 0}).y;
  }
  constexpr float kFar = 1000.f;
  // The rectangle reaches far left, right and down, so only its top edge, at `top`, cuts anything.
  painter.PushClip({-kFar, -kFar, 2 * kFar, top + kFar});
  gf::SpriteRenderer::Draw(painter);
  painter.PopClip();
}

namespace boardview {

BoardSprite* SpriteOf(gf::GameObject* o) { return o->GetComponent<BoardSprite>(); }

// Safe to repeat for a new name, but the sorting order counts only when the sprite is created
// here.
BoardPicture* AddPicture(gf::GameObject* o, const std::string& name, int sortingOrder) {
  auto* pic = o->GetComponent<BoardPicture>();
  if (!pic) pic = o->AddComponent<BoardPicture>();
  pic->picture = name;
  if (!o->GetComponent<BoardSprite>()) o->AddComponent<BoardSprite>()->sortingOrder = sortingOrder;
  return pic;
}

// The name is resolved once, here; unlike a BoardSprite, the result doesn't follow later name
// changes.
gf::SpriteRenderer* AddArt(gf::GameObject* o, std::string_view name, int sortingOrder) {
  auto* s = o->AddComponent<gf::SpriteRenderer>();
  if (const BoardArtEntry* e = boardart::Find(name)) {
    s->sprite = std::string(e->path);
    s->size = e->size;
  } else {
    gf::Log::Warning("the board has no art for picture '" + std::string(name) + "'");
  }
  s->sortingOrder = sortingOrder;
  return s;
}

gf::Animator* AddClip(gf::GameObject* o, gf::AnimationClip clip) {
  auto* a = o->GetComponent<gf::Animator>();
  if (!a) a = o->AddComponent<gf::Animator>();
  a->AddState(std::move(clip));
  // Added to an object already shown: start now rather than at the next showing.
  if (a->isActiveAndEnabled()) a->Rewind();
  return a;
}

void DressJewel(gf::GameObject* render) {
  if (!render->GetComponent<BoardSprite>()) render->AddComponent<BoardSprite>()->clipToBoard = true;
  render->AddComponent<JewelAnimator>();
}

void DressCell(gf::GameObject* cell) {
  if (!cell->GetComponent<BoardSprite>()) cell->AddComponent<CellSprite>();
}

}  // namespace boardview

// ---- jewels ----

const char* JewelAnimator::StateName(int state) {
  // Nudges 10 to 13 go up, down, left and right. Their names must match those passed to JewelNudge
  // in AddStates, since OnState plays clips by name. Unlisted states, such as 100, give Idle.
  switch (state) {
    case 101: return "Hint";
    case 103: return "Landed";
    case 10: return "Nudge10";
    case 11: return "Nudge11";
    case 12: return "Nudge12";
    case 13: return "Nudge13";
    default: return "Idle";
  }
}

void JewelAnimator::AddStates() {
  if (statesAdded_) return;
  statesAdded_ = true;
  // Built once and shared: refills make many jewels.
  using Clip = std::shared_ptr<const gf::AnimationClip>;
  auto make = [](gf::AnimationClip c) { return std::make_shared<const gf::AnimationClip>(std::move(c)); };
  static const Clip kIdle = make(boardclips::JewelIdle()), kHint = make(boardclips::JewelHint()),
                    kLanded = make(boardclips::JewelLanded()),
                    kNudge[4] = {make(boardclips::JewelNudge("Nudge10", 0, 1)),
                                 make(boardclips::JewelNudge("Nudge11", 0, -1)),
                                 make(boardclips::JewelNudge("Nudge12", -1, 0)),
                                 make(boardclips::JewelNudge("Nudge13", 1, 0))};
  AddState(kIdle);
  AddState(kHint);
  AddState(kLanded, "Idle");
  for (const auto& n : kNudge) AddState(n, "Idle");
}

void JewelAnimator::Awake() {
  AddStates();
  picture_ = gameObject()->GetComponent<BoardPicture>();
  if (picture_) picture_->listener = this;
}

void JewelAnimator::OnDestroy() {
  // The picture has a single listener slot, so it is cleared only if still ours.
  if (picture_ && picture_->listener == this) picture_->listener = nullptr;
}

void JewelAnimator::OnState(BoardPicture& picture) {
  // The glow must exist before Play, because the hint clip drives it as a child. It is kept, so
  // later hints find it by name.
  if (picture.state == 101 && !gameObject()->FindChild("Glow")) {
    gf::GameObject* glow = gf::GameObject::Create("Glow", gameObject());
    glow->localPosition = {0, 0, 0.05f};  // behind the jewel, in front of its cell
    boardview::AddArt(glow, "hint_glow");
  }
  SetInteger("state", picture.state);
  Play(StateName(picture.state));
}

// ---- cells ----

std::string CellSprite::ClipTarget(std::string_view clip, std::string_view current) {
  // An unknown clip keeps the current picture.
  if (clip == "redtoblue") return "cell2";
  if (clip == "bluetogray") return "cell1";
  if (clip == "graytotranf") return "";
  return std::string(current);
}

void CellSprite::Awake() {
  picture_ = gameObject()->GetComponent<BoardPicture>();
  if (picture_) picture_->listener = this;
}

void CellSprite::OnDestroy() {
  if (picture_ && picture_->listener == this) picture_->listener = nullptr;
}

void CellSprite::OnClip(BoardPicture& picture) {
  const std::string before = picture.picture;
  const std::string after = ClipTarget(picture.clip, before);
  if (!ghost_) {
    gf::GameObject* g = gf::GameObject::Create("Fade", gameObject());
    g->localPosition = {0, 0, -0.01f};  // just over the cell, far behind its jewel
    ghost_ = boardview::AddArt(g, before.empty() ? "cell1" : before);
  }
  // The old layer's picture lies on top and fades, uncovering the next one.
  gf::Tween::KillTweensOf(ghost_->gameObject());
  if (const BoardArtEntry* e = boardart::Find(before)) {
    ghost_->sprite = std::string(e->path);
    ghost_->size = e->size;
  }
  // Undoes the previous fade and growth. The colour must be copied before the cell's own alpha may
  // be set to 0 below.
  ghost_->color = color;
  ghost_->gameObject()->localScale = {1, 1, 1};
  gf::Tween::FadeTo(ghost_, 0.f, kFade)->SetEase(gf::Ease::InQuad);
  gf::Tween::ScaleTo(ghost_->gameObject(), 1.12f, kFade)->SetEase(gf::Ease::OutQuad);
  if (after.empty()) color.a = 0;  // the last layer: the cell itself is clear
  else picture.picture = after;
}

// ---- level banner ----

void LevelBannerView::Update() {
  if (!ribbon) return;
  bool digits = false;
  // The ribbon is a child of the banner too; counting it would keep it shown forever.
  for (gf::GameObject* c : gameObject()->children())
    if (c != ribbon && c->activeSelf()) digits = true;
  if (ribbon->activeSelf() != digits) ribbon->SetActive(digits);
}
