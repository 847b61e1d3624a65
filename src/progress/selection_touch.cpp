/*
 * Turns presses, swipes and the Escape key into page slides and scene changes on the world and
 * level screens. Begin restores the stored page and places the strip; then SelectionTouch::Update
 * sorts each press into a swipe or a tap, and SlideTo hands a target to the StripMove on the
 * strip. Both share the screen's swipe flag and index: the slider moves while the flag is up and
 * changes the index on arrival, so during a slide the index lags behind the dots and the stored
 * page. Taps go to the derived screens, through Tapped for a hit object and LockedAt for a locked
 * button.
 */
#include "progress/selection_touch.hpp"

#include <algorithm>
#include <cmath>

#include "board/map_loader.hpp"
#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "frontend/loading_scene.hpp"
#include "level/how_to_play.hpp"
#include "level/level_links.hpp"
#include "progress/level_button.hpp"
#include "progress/world_data.hpp"
#include "util/global_consts.hpp"
#include "util/stored_keys.hpp"

namespace {
constexpr float kSwipePx = 20.f;   // pointer travel that makes a press a swipe
constexpr float kSpeed = 8.f;      // strip units per second

void SetSprite(gf::GameObject* o, const std::string& sprite) {
  if (!o) return;
  if (auto* r = o->GetComponent<gf::SpriteRenderer>()) r->sprite = sprite;
}

gf::GameObject* FindLoadingPanel() {
  gf::GameObject* holder = gf::GameObject::FindWithTag("LoadingPanel");
  return holder && holder->childCount() > 0 ? holder->children()[0] : nullptr;
}

// The holder's own component does the hiding where there is one; otherwise the picture is simply
// switched off, and a null picture is ignored.
void HideLoadingPanel(gf::GameObject* picture) {
  if (gf::GameObject* holder = gf::GameObject::FindWithTag("LoadingPanel"))
    if (auto* lp = holder->GetComponent<LoadingPanel>()) {
      lp->Hide();
      return;
    }
  if (picture) picture->SetActive(false);
}
}  // namespace

float FitMapAndWorld(int screenWidth, int screenHeight) {
  if (screenWidth <= 0) return 5.f;
  // The case is height over width times 100, rounded: a 1080 by 1920 screen gives 177.8, so 178
  // and a half-height of 4.08.
  switch (std::lrint(static_cast<double>(screenHeight) / screenWidth * 100.0)) {
    case 222: return 4.98f;
    case 216: case 211: return 4.64f;
    case 217: return 4.66f;
    case 206: case 208: case 200: return 4.44f;
    case 189: return 4.3f;
    case 178: return 4.08f;
    case 167: case 150: case 143: case 133: return 4.05f;
    default: return 5.f;
  }
}

void FixMapAndWorld() {
  gf::Time::timeScale = 1;
  if (gf::Camera::main) gf::Camera::main->orthographicSize = FitMapAndWorld(gf::Screen::width, gf::Screen::height);
}

// Nothing moves until the screen's flag is up and X holds a target. A press that lowers the flag
// pauses a slide, with X kept.
void StripMove::Update() {
  if (!isMove || !index || !*isMove || X == kNoTarget) return;
  gf::Vec3& p = gameObject()->localPosition;
  if (X == p.x) return;
  // Farther than 0.2 units the strip steps by speed; nearer, it snaps to X so that it rests
  // exactly on its page.
  if (std::fabs(X - p.x) > 0.2f) {
    // Wider pages slide faster, so a slide takes as long as on a phone.
    const float step = kSpeed * SelectionTouch::pageStep / 5.5f * gf::Time::smoothDeltaTime;
    left = X < p.x;
    p.x += left ? -step : step;
    return;
  }
  p.x = X;
  X = kNoTarget;
  // Arrival moves the index by one page in the direction of the last step, so a target has to be a
  // neighbouring page.
  if (left && *index <= maxIndex) *index += 1;
  else if (!left && *index >= 1) *index -= 1;
  if (*index > maxIndex) *index = maxIndex;
}

gf::GameObject* SelectionTouch::TouchChecker(gf::Vec2 position) {
  gf::TouchArea2D* hit = gf::TouchArea2D::HitTest(position);
  return hit ? hit->gameObject() : nullptr;
}

void SelectionTouch::Begin() {
  LoadingPanel = FindLoadingPanel();
  MoveFlag() = false;
  gf::Time::timeScale = 1;
  // Clamped before use, because the index places the strip and picks the dot: with MaxIndex 2, a
  // stored 7 opens page 2.
  Index() = std::clamp(StoreKey().Get(), 0, MaxIndex());
  worldsetposistion(Index());
  ButtonBotSetting(Index());
  StartCoroutine(DecoLater());
}

gf::Routine SelectionTouch::DecoLater() {
  co_await gf::Seconds(0.5f);
  ShowBlur();
  ShowDeco();
}

void SelectionTouch::worldsetposistion(int i) {
  if (worldparent) worldparent->localPosition = {-pageStep * static_cast<float>(i), StripY(), StripZ()};
}

void SelectionTouch::SetPageStep(float step) {
  const float old = pageStep;
  pageStep = step;
  if (!worldparent || old == step) return;
  // Page i sits at -pageStep * i, so scaling x by the ratio keeps the page, even in mid-slide:
  // page 2 at -11 with step 5.5 goes to -14 with step 7. The slider's target scales alike, but
  // kNoTarget is a marker, not a place, and stays.
  worldparent->localPosition.x *= step / old;
  if (auto* slider = worldparent->GetComponent<StripMove>(); slider && slider->X != StripMove::kNoTarget)
    slider->X *= step / old;
}

// Here i is the page shown or being slid to, which can differ from Index() until the slider
// arrives.
void SelectionTouch::ButtonBotSetting(int i) {
  for (int d = 0; d < dots(); ++d) SetSprite(botButton[d], botButtonSprite[d == i ? 1 : 0]);
  if (prevArrow) prevArrow->SetActive(i > 0);
  if (nextArrow) nextArrow->SetActive(i < MaxIndex());
  DotsChanged(i);
}

void SelectionTouch::SlideTo(int target) {
  if (auto* slider = worldparent ? worldparent->GetComponent<StripMove>() : nullptr)
    slider->X = static_cast<float>(target) * -pageStep;
  ButtonBotSetting(target);
  // Saved as the slide starts, so leaving the screen before it ends still reopens on the target
  // page.
  StoreKey().Set(target);
}

void SelectionTouch::ShowLocked(gf::GameObject* button, const std::string& opens) {
  LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
  StartCoroutine(Shake(button));
  if (!lockNote) return;
  lockNote->text = opens;
  lockNote->gameObject()->SetActive(true);
  // Each note takes a new number, and its timer hides the note if that number is still the latest.
  // After a second tap notes_ is 2, so the first timer, holding 1, leaves the newer note up.
  StartCoroutine(HideNoteLater(++notes_));
}

gf::Routine SelectionTouch::Shake(gf::GameObject* button) {
  // A quick side-to-side wobble that ends where it began.
  gf::Weak<gf::GameObject> b(button);
  const float x0 = button->localPosition.x;
  for (float t = 0; t < 0.36f; t += gf::Time::unscaledDeltaTime) {
    // The button may be gone after a frame's wait, so it is held weakly and checked before each
    // use.
    if (!b.get()) co_return;
    b.get()->localPosition.x = x0 + 0.12f * std::sin(t * 52.f) * (1 - t / 0.36f);
    co_await gf::NextFrame();
  }
  if (b.get()) b.get()->localPosition.x = x0;
}

gf::Routine SelectionTouch::HideNoteLater(int shown) {
  co_await gf::RealSeconds(2.5f);
  if (shown == notes_ && lockNote) lockNote->gameObject()->SetActive(false);
}

std::string WhatOpensLevel(int level) {
  // Level 100 gives 99, which is level 99 of world 1; level 101 gives 100, which is level 1 of
  // world 2. Level 1 has none before it and names itself.
  const int before = std::max(1, level - 1);
  return "Win level " + std::to_string((before - 1) % 99 + 1) + " of world " + std::to_string((before - 1) / 99 + 1) +
         " first";
}

void SelectionTouch::ClickedBackBtn() {
  LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
  StartCoroutine(BackLater());
}

gf::Routine SelectionTouch::BackLater() {
  co_await gf::Seconds(0.1f);
  gf::World::Get().LoadScene(BackScene());
}

gf::Routine SelectionTouch::TrailPointer() {
  co_await gf::Seconds(0.5f);
  // Read after the wait, so the stored point is where the pointer is when the half second ends,
  // not where it was at the start.
  const gf::Vec2 p = gf::Input::mousePosition();
  previuosPosition = {p.x, p.y, 0};
}

void SelectionTouch::Update() {
  using gf::Input;
  // The how-to-play pages lie over the screen: nothing under them moves or opens.
  if (HowToPlay::Instance) {
    // Dropping the hold keeps a press begun before the pages opened from going on as a drag once
    // they close.
    isHold = false;
    return;
  }
  const gf::Vec2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown()) {
    isHold = true;
    // Lowered on each press, so that the release counts as a tap unless a swipe raises it again.
    MoveFlag() = false;
    previuosPosition = {pointer.x, pointer.y, 0};
  }
  // A press and its release can arrive in one frame: both are handled, in that order.
  if (Input::GetMouseButtonUp()) {
    isHold = false;
    if (!MoveFlag()) {
      if (gf::GameObject* hit = TouchChecker(pointer)) {
        if (hit->name == "BackBtn") ClickedBackBtn();
        else if (hit == prevArrow || hit == nextArrow) {
          LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
          const int target = Index() + (hit == nextArrow ? 1 : -1);
          if (target >= 0 && target <= MaxIndex()) {
            MoveFlag() = true;  // the slider runs while the screen's swipe flag is up
            SlideTo(target);
          }
        } else Tapped(hit);
      } else if (gf::Camera::main) {
        std::string opens;
        const gf::Vec3 w = gf::Camera::main->ScreenToWorldPoint(pointer);
        if (gf::GameObject* locked = LockedAt({w.x, w.y}, opens)) ShowLocked(locked, opens);
      }
    }
  }
  if (isHold) {
    // The reference point trails the finger by half a second.
    StartCoroutine(TrailPointer());
    if (std::fabs(pointer.x - previuosPosition.x) > kSwipePx) {
      MoveFlag() = true;
      // -1 means no page that way: a swipe past either end slides nothing, yet the raised flag
      // still keeps its release from counting as a tap.
      int target = -1;
      if (pointer.x < previuosPosition.x && Index() <= MaxIndex() - 1) target = Index() + 1;
      else if (pointer.x > previuosPosition.x && Index() >= 1) target = Index() - 1;
      if (target >= 0) SlideTo(target);
    }
  }
  if (Input::GetKeyDown(gf::Key::Escape) && gf::World::Get().HasScene(BackScene()))
    gf::World::Get().LoadScene(BackScene());
}

void WorldTouch::Awake() {
  HideLoadingPanel(FindLoadingPanel());
}

void WorldTouch::Start() { Begin(); }

void WorldTouch::DotsChanged(int i) {
  if (i >= 0 && i < 3) SetSprite(title, titlesprite[i]);
}

void WorldTouch::Tapped(gf::GameObject* obj) {
  const std::string& n = obj->name;
  // The exact names guarantee a last character from 1 to 3, which the next line turns into a
  // number.
  if (n != "World1" && n != "World2" && n != "World3") return;
  const int w = n.back() - '0';
  LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
  StoredKeys::WorldPlaying.Set(w);
  // WorldData counts worlds from 0 and SelectMapTouch from 1, so World3 sets 2 here and 3 below.
  WorldData::world = w - 1;
  SelectMapTouch::world = w;
  gf::World::Get().LoadScene(GlobalConsts::SCENE_MAP_SELECT);
}

gf::GameObject* WorldTouch::LockedAt(gf::Vec2 world, std::string& opens) {
  if (!worldparent) return nullptr;
  for (gf::GameObject* b : worldparent->children()) {
    auto* area = b->GetComponent<gf::TouchArea2D>();
    // An enabled area means the world is open, so it is passed over here.
    if (!area || area->enabled() || !b->activeInHierarchy() || !area->Contains(world)) continue;
    const int n = b->name.back() - '0';  // "World2": opened by the last level of world 1
    opens = WhatOpensLevel(99 * (n - 1) + 1);
    return b;
  }
  return nullptr;
}

gf::GameObject* SelectMapTouch::LockedAt(gf::Vec2 world, std::string& opens) {
  if (!worldparent) return nullptr;
  for (gf::GameObject* page : worldparent->children())
    for (gf::GameObject* b : page->children()) {
      auto* lb = b->GetComponent<level>();
      auto* area = b->GetComponent<gf::TouchArea2D>();
      // The lock is read from the level's own record here, not from the touch area's state as on
      // the world screen.
      if (!lb || !area || lb->map.UnLocked || !b->activeInHierarchy() || !area->Contains(world)) continue;
      opens = WhatOpensLevel(lb->map.Level);
      return b;
    }
  return nullptr;
}

void SelectMapTouch::Start() {
  // Must come before Begin, whose StoreKey picks the stored page by this world. Begin also finds
  // the panel that is hidden last.
  world = WorldData::world + 1;
  Begin();
  HideLoadingPanel(LoadingPanel);
}

void SelectMapTouch::Tapped(gf::GameObject* obj) {
  if (obj->name.find("level1") == std::string::npos) return;
  auto* lb = obj->GetComponent<level>();
  if (!lb || !lb->map.UnLocked) return;
  LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
  // Before the player's first level, how to play; the level starts when it is closed.
  if (!HowToPlay::Seen()) {
    // The pages may close after the button is gone, so the callback holds it weakly and then
    // starts nothing.
    HowToPlay::Open([this, button = gf::Weak<gf::GameObject>(obj)] {
      if (button.get()) StartCoroutine(StartLevel(button.get()));
    });
    return;
  }
  StartCoroutine(StartLevel(obj));
}

gf::Routine SelectMapTouch::StartLevel(gf::GameObject* button) {
  // The leading :: names the component type, since inside this class LoadingPanel is the inherited
  // member.
  if (gf::GameObject* holder = gf::GameObject::FindWithTag("LoadingPanel"))
    if (auto* lp = holder->GetComponent<::LoadingPanel>()) lp->Show();
  auto* lb = button->GetComponent<level>();
  lb->animating = true;
  // Copied before the waits, so the level to play no longer depends on the button. It is handed to
  // MapLoader before the play scene loads.
  const Player map = lb->map;
  co_await gf::Seconds(0.15f);
  MapLoader::MapPlayer = map;
  MapLoader::Mode = 1;
  co_await gf::Seconds(2);
  gf::World::Get().LoadScene(GlobalConsts::SCENE_PLAY);
}
