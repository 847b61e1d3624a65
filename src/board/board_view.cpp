// Sprites from the art table and the views that animate jewels, cells and the level banner.
#include "board/board_view.hpp"

#include <algorithm>
#include <set>

#include "board/board_art.hpp"
#include "board/board_clips.hpp"
#include "board/board_picture.hpp"
#include "engine/tween.hpp"

void BoardSprite::Sync() {
  BoardPicture* pic = source ? source : gameObject()->GetComponent<BoardPicture>();
  if (!pic) return;
  if (pic->picture != shownName_ || sprite.empty() != !known_) {
    shownName_ = pic->picture;
    const BoardArtEntry* e = boardart::Find(shownName_);
    known_ = e != nullptr;
    sprite = e ? std::string(e->path) : std::string();
    if (e) size = e->size;
    static std::set<std::string> warned;
    if (!e && !shownName_.empty() && warned.insert(shownName_).second)
      gf::Log::Warning("the board has no art for picture '" + shownName_ + "'");
  }
  visible = pic->shown && !(hideWhileActive && hideWhileActive->activeSelf());
  if (fillCamera && gf::Camera::main && known_) {
    // Cover the whole view, keeping the picture's shape.
    const float h = 2 * gf::Camera::main->orthographicSize, w = h * gf::Camera::main->aspect();
    const BoardArtEntry* e = boardart::Find(shownName_);
    const float shape = e->size.x / e->size.y;
    const float coverH = std::max(h, w / shape);
    const gf::Vec3 s = gameObject()->lossyScale();
    size = {coverH * shape / s.x, coverH / s.y};
  }
}

void BoardSprite::Draw(gf::Painter& painter) {
  Sync();
  gf::SpriteRenderer::Draw(painter);
}

namespace boardview {

BoardPicture* AddPicture(gf::GameObject* o, const std::string& name, int sortingOrder) {
  auto* pic = o->GetComponent<BoardPicture>();
  if (!pic) pic = o->AddComponent<BoardPicture>();
  pic->picture = name;
  if (!o->GetComponent<BoardSprite>()) o->AddComponent<BoardSprite>()->sortingOrder = sortingOrder;
  return pic;
}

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
  if (!render->GetComponent<BoardSprite>()) render->AddComponent<BoardSprite>();
  gf::GameObject* glow = gf::GameObject::Create("Glow", render);
  glow->localPosition = {0, 0, 0.05f};  // behind the jewel, in front of its cell
  AddArt(glow, "hint_glow");
  glow->SetActive(false);
  auto* a = render->AddComponent<gf::Animator>();
  a->AddState(boardclips::JewelIdle());
  a->AddState(boardclips::JewelHint());
  a->AddState(boardclips::JewelLanded(), "Idle");
  a->AddState(boardclips::JewelNudge("Nudge10", 0, 1), "Idle");
  a->AddState(boardclips::JewelNudge("Nudge11", 0, -1), "Idle");
  a->AddState(boardclips::JewelNudge("Nudge12", -1, 0), "Idle");
  a->AddState(boardclips::JewelNudge("Nudge13", 1, 0), "Idle");
  a->Rewind();
  render->AddComponent<JewelView>();
}

void DressCell(gf::GameObject* cell) {
  if (!cell->GetComponent<BoardSprite>()) cell->AddComponent<BoardSprite>();
  if (!cell->GetComponent<CellView>()) cell->AddComponent<CellView>();
}

}  // namespace boardview

// ---- jewels ----

const char* JewelView::StateName(int state) {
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

void JewelView::Awake() {
  picture_ = gameObject()->GetComponent<BoardPicture>();
  animator_ = gameObject()->GetComponent<gf::Animator>();
  if (picture_) seen_ = picture_->stateSets;
}

void JewelView::Update() {
  if (!picture_ || !animator_ || picture_->stateSets == seen_) return;
  seen_ = picture_->stateSets;
  animator_->SetInteger("state", picture_->state);
  // Set again to the same value (a second landing) plays the state again too.
  animator_->Play(StateName(picture_->state));
}

// ---- cells ----

std::string CellView::ClipTarget(std::string_view clip, std::string_view current) {
  if (clip == "redtoblue") return "cell2";
  if (clip == "bluetogray") return "cell1";
  if (clip == "graytotranf") return "";
  return std::string(current);
}

void CellView::Awake() {
  picture_ = gameObject()->GetComponent<BoardPicture>();
  if (picture_) seen_ = picture_->clipPlays;
}

void CellView::Update() {
  if (!picture_ || picture_->clipPlays == seen_) return;
  seen_ = picture_->clipPlays;
  auto* sprite = gameObject()->GetComponent<BoardSprite>();
  if (!sprite) return;
  const std::string before = picture_->picture;
  const std::string after = ClipTarget(picture_->clip, before);
  if (!ghost_) {
    gf::GameObject* g = gf::GameObject::Create("Fade", gameObject());
    g->localPosition = {0, 0, -0.01f};  // just over the cell, far behind its jewel
    ghost_ = boardview::AddArt(g, before.empty() ? "cell1" : before);
  }
  // The old layer's picture lies on top and fades, uncovering the next one.
  gf::Tween::KillTweensOf(ghost_->gameObject());
  gf::Tween::KillTweensOf(gameObject());
  if (const BoardArtEntry* e = boardart::Find(before)) {
    ghost_->sprite = std::string(e->path);
    ghost_->size = e->size;
  }
  ghost_->color = sprite->color;
  ghost_->gameObject()->localScale = {1, 1, 1};
  gf::Tween::FadeTo(ghost_, 0.f, kFade)->SetEase(gf::Ease::InQuad);
  gf::Tween::ScaleTo(ghost_->gameObject(), 1.12f, kFade)->SetEase(gf::Ease::OutQuad);
  if (after.empty()) {
    // The last layer: the cell itself fades to clear.
    sprite->color.a = 0;
  } else {
    picture_->picture = after;
  }
}

// ---- level banner ----

void LevelBannerView::Update() {
  if (!ribbon) return;
  bool digits = false;
  for (gf::GameObject* c : gameObject()->children())
    if (c != ribbon && c->activeSelf()) digits = true;
  if (ribbon->activeSelf() != digits) ribbon->SetActive(digits);
}
