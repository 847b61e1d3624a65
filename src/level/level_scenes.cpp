#include "level/level_scenes.hpp"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "board/map_loader.hpp"
#include "engine/animator.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "frontend/settings_panel.hpp"
#include "level/fix_screensize.hpp"
#include "level/goal_card.hpp"
#include "level/waiting_cells.hpp"
#include "level/level_links.hpp"
#include "level/menu.hpp"
#include "level/panel_box.hpp"
#include "level/rich_caption.hpp"
#include "level/result_panels.hpp"
#include "level/screen_fit.hpp"
#include "level/top_panel_view.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/background_controller.hpp"
#include "progress/data_loader.hpp"
#include "progress/data_manager.hpp"
#include "progress/level_button.hpp"
#include "progress/selection_touch.hpp"
#include "progress/world_data.hpp"

namespace {

gf::TextCaption* Caption(gf::GameObject* parent, const char* name, gf::Vec3 pos, std::string text,
                         float size = 0.4f) {
  auto* o = gf::GameObject::Create(name, parent);
  o->localPosition = pos;
  return o->AddComponent<gf::TextCaption>(std::move(text), size);
}


// Copies texts into captions each frame (the panels' fields are plain strings).
class TextBinder : public gf::Component {
 public:
  std::vector<std::pair<gf::TextCaption*, const std::string*>> binds;
  void Update() override {
    for (auto& [caption, text] : binds) caption->text = *text;
  }
};

constexpr int kPanelOrder = 50;  // the board's star show draws at 60, over the win panel
constexpr int kHudOrder = 20;    // over the board's jewels and banners
const gf::Color kInk = gf::Color::Rgba8(27, 17, 64);
const gf::Color kGoldText = gf::Color::Rgba8(255, 212, 90);
const gf::Color kSoftText = gf::Color::Rgba8(200, 190, 255);

gf::TextCaption* Styled(gf::GameObject* parent, const char* name, gf::Vec3 pos, std::string text, float size,
                        int order, gf::Color color = gf::Color::White(),
                        gf::FontFace face = gf::FontFace::Text) {
  auto* c = Caption(parent, name, pos, std::move(text), size);
  c->sortingOrder = order;
  c->color = color;
  c->face = face;
  return c;
}

gf::TextCaption* PanelCaption(gf::GameObject* parent, const char* name, gf::Vec3 pos, std::string text,
                              float size = 0.4f, gf::Color color = gf::Color::White(),
                              gf::FontFace face = gf::FontFace::Text) {
  return Styled(parent, name, pos, std::move(text), size, kPanelOrder + 3, color, face);
}

gf::GameObject* Box(gf::GameObject* parent, const char* name, gf::Vec3 pos, gf::Vec2 size, gf::Color color,
                    int order, bool diamond = false) {
  auto* o = gf::GameObject::Create(name, parent);
  o->localPosition = pos;
  auto* b = o->AddComponent<PanelBox>();
  b->size = size;
  b->color = color;
  b->diamond = diamond;
  b->sortingOrder = order;
  return o;
}

gf::GameObject* Art(gf::GameObject* parent, const char* name, gf::Vec3 pos, const std::string& sprite,
                    gf::Vec2 size, int order) {
  auto* o = gf::GameObject::Create(name, parent);
  o->localPosition = pos;
  auto* r = o->AddComponent<gf::SpriteRenderer>(sprite, size);
  r->sortingOrder = order;
  return o;
}

// The panel art is 600 x 720 units; this is its size in the world, chosen so that the star
// slots sit where the board's star show puts its stars (1.5 apart, 1.8 up).
constexpr float kArtUnit = 0.0115f;
gf::Vec3 OnCard(float artX, float artY, float z = -0.2f) { return {(artX - 300) * kArtUnit, (360 - artY) * kArtUnit, z}; }

// A result panel: dimmed backdrop and the card with its title and round buttons. Built hidden,
// so its opening runs when it is shown, never at scene load; it opens with a scale and a fade.
gf::GameObject* Panel(const char* name, const char* art, const char* title,
                      std::vector<std::pair<const char*, const char*>> buttons, bool realTime) {
  auto* o = gf::GameObject::Create(name);
  o->SetActive(false);
  o->localPosition = {0, 0, -5};
  Box(o, "Backdrop", {0, 0, 0}, {60, 60}, {0.03f, 0.02f, 0.08f, 0.62f}, kPanelOrder);
  auto* card = Art(o, "Card", {0, 0, -0.1f}, art, {600 * kArtUnit, 720 * kArtUnit}, kPanelOrder + 1);
  PanelCaption(card, "Title", OnCard(300, 40), title, 0.42f, kInk, gf::FontFace::Title);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const float x = 300 + (static_cast<float>(i) - (static_cast<float>(buttons.size()) - 1) / 2) * 165;
    auto* b = Art(card, buttons[i].first, OnCard(x, 585), buttons[i].second, {1.3f, 1.3f}, kPanelOrder + 2);
    auto* area = b->AddComponent<gf::TouchArea2D>();
    area->size = {1.3f, 1.3f};
    area->action = "Clicked" + std::string(buttons[i].first) + "Btn";
    std::string label = buttons[i].first;
    if (label == "Restart") label = "Retry";
    for (auto& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    PanelCaption(b, "Label", {0, -0.9f, -0.1f}, label, 0.26f, kSoftText);
  }
  auto* anim = o->AddComponent<gf::Animator>();
  anim->useRealTime = realTime;  // the pause panel opens while the game clock stands still
  anim->AddState(gf::AnimationClip("Closed").Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card")
                     .Opacity(0, 0, gf::Ease::Linear, "Backdrop"));
  anim->AddState(gf::AnimationClip("Open")
                     .Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card")
                     .Scale(0.4f, {1, 1, 1}, gf::Ease::OutBack, "Card")
                     .Opacity(0, 0, gf::Ease::Linear, "Backdrop")
                     .Opacity(0.3f, 1, gf::Ease::Linear, "Backdrop"));
  anim->AddTrigger("On", "Open");
  anim->AddTrigger("Off", "Closed");
  return o;
}

// A label with a value under it, on a card.
gf::TextCaption* Stat(gf::GameObject* card, const char* name, const char* label, float artY, float size = 0.42f) {
  PanelCaption(card, (std::string(name) + "Label").c_str(), OnCard(300, artY), label, 0.22f, kSoftText);
  return PanelCaption(card, name, OnCard(300, artY + 34), "", size, gf::Color::White(), gf::FontFace::Title);
}

// Presses on the result panels' buttons.
class PanelClicks : public gf::Component {
 public:
  WinUI* win = nullptr;
  LoseUI* lose = nullptr;
  PauseUI* pause = nullptr;
  gf::GameObject* pauseButton = nullptr;
  void Update() override {
    if (!gf::Input::GetMouseButtonUp()) return;
    gf::TouchArea2D* hit = gf::TouchArea2D::HitTest(gf::Input::mousePosition());
    if (!hit) return;
    if (hit->gameObject() == pauseButton) {
      LevelLinks::ClickPause();
      return;
    }
    gf::GameObject* card = hit->gameObject()->parent();
    if (!card || !card->parent()) return;
    const std::string& b = hit->gameObject()->name;
    gf::GameObject* panel = card->parent();
    if (panel == win->gameObject()) {
      if (b == "Next") win->ClickedNextBtn();
      if (b == "Restart") win->ClickedRestartBtn();
      if (b == "Home") win->ClickedHomeBtn();
    } else if (panel == lose->gameObject()) {
      if (b == "Restart") lose->ClickedRestartBtn();
      if (b == "Home") lose->ClickedHomeBtn();
    } else if (panel == pause->gameObject()) {
      if (b == "Resume") pause->ClickedResumeBtn();
      if (b == "Restart") pause->ClickedRestartBtn();
      if (b == "Home") pause->ClickedHomeBtn();
      if (b == "Settings") OpenSettingsPanel();
    }
  }
};

// Booster prices on the labels; index 0 is Swap.
constexpr const char* kPrices[Menu::kBoosters] = {"30", "60", "40", "30", "30", "50", "50"};

// Eighteen faint colour washes behind the board; one is shown per run.
void AddBackgroundEffects() {
  auto* bg = gf::GameObject::Create("BackgroundEffects");
  bg->localPosition = {0, 0, 50};
  for (int i = 0; i < BackgroundController::kEffects; ++i) {
    const float hue = static_cast<float>(i) / BackgroundController::kEffects;
    gf::Color c{0.5f + 0.5f * std::sin(6.2832f * hue), 0.5f + 0.5f * std::sin(6.2832f * (hue + 0.33f)),
                0.5f + 0.5f * std::sin(6.2832f * (hue + 0.67f)), 0.12f};
    Box(bg, "Effect", {0, 0, 0}, {40, 40}, c, -100);
  }
  bg->AddComponent<BackgroundController>();
}

// The top strip: level on the left, clock and bar in the middle, score, gems and pause on the
// right, all on one dark band with a gold rim; the tip line hangs under it.
void BuildTopPanel(gf::GameObject* top, Menu* menu, TopPanelView* view, gf::GameObject* gems) {
  const float w = TopPanelView::kLayoutWidth;
  Box(top, "Rim", {0, 0.02f, 0.2f}, {w, 2.12f}, gf::Color::Rgba8(199, 125, 0), kHudOrder);
  Box(top, "Band", {0, 0.05f, 0.1f}, {w, 2.0f}, kInk, kHudOrder + 1);
  Box(top, "Glow", {0, 0.55f, 0.05f}, {w, 1.0f}, gf::Color::Rgba8(58, 40, 120, 200), kHudOrder + 2);

  // Level, in a gold-rimmed plate.
  Box(top, "LevelPlate", {-2.75f, 0.1f, 0}, {1.35f, 1.6f}, gf::Color::Rgba8(255, 200, 61), kHudOrder + 3);
  Box(top, "LevelPlateInner", {-2.75f, 0.1f, -0.01f}, {1.25f, 1.5f}, gf::Color::Rgba8(42, 26, 92), kHudOrder + 4);
  view->level = Styled(top, "LvTxt", {-2.75f, 0.6f, -0.1f}, "", 0.26f, kHudOrder + 6, kSoftText);
  view->levelNumber = Styled(top, "LevelNumber", {-2.75f, -0.02f, -0.1f}, "", 0.7f, kHudOrder + 6, kGoldText,
                             gf::FontFace::Title);

  // Clock (or the Classic score caption) and the bar under it.
  view->info = Styled(top, "InforTxt", {-0.35f, 0.72f, -0.1f}, "", 0.24f, kHudOrder + 6, kSoftText);
  auto* icon = Art(top, "ClockIcon", {-1.55f, 0.25f, -0.1f}, "art/icons/clock", {0.62f, 0.62f}, kHudOrder + 6);
  view->clockIcon = icon->GetComponent<gf::SpriteRenderer>();
  auto* clockObj = gf::GameObject::Create("TimeShowHolder", top);
  clockObj->localPosition = {-0.35f, 0.25f, -0.1f};
  view->clock = Styled(clockObj, "TimeShow", {0, 0, 0}, "", 0.5f, kHudOrder + 6, gf::Color::White(),
                       gf::FontFace::Title);
  auto* bar = gf::GameObject::Create("TimeBar", top);
  bar->localPosition = {-0.55f, -0.42f, -0.1f};
  view->barWidth = 2.9f;
  Box(bar, "Frame", {0, 0, 0.02f}, {view->barWidth + 0.12f, 0.36f}, gf::Color::Rgba8(199, 125, 0), kHudOrder + 5);
  Box(bar, "Track", {0, 0, 0.01f}, {view->barWidth, 0.24f}, gf::Color::Rgba8(12, 8, 30), kHudOrder + 6);
  view->barFill = Box(bar, "Fill", {0, 0, 0}, {view->barWidth, 0.24f}, gf::Color::Rgba8(255, 200, 61),
                      kHudOrder + 7)->GetComponent<PanelBox>();

  // Score and gems.
  Styled(top, "ScoreLabel", {1.75f, 0.72f, -0.1f}, "SCORE", 0.24f, kHudOrder + 6, kSoftText);
  view->score = Styled(top, "Score", {1.75f, 0.3f, -0.1f}, "", 0.44f, kHudOrder + 6, gf::Color::White(),
                       gf::FontFace::Title);
  gems->localPosition = {1.75f, -0.42f, -0.1f};
  Box(gems, "Plate", {0.05f, 0, 0.02f}, {1.5f, 0.46f}, gf::Color::Rgba8(12, 8, 30), kHudOrder + 5);
  Art(gems, "GemIcon", {-0.55f, 0, 0}, "art/icons/gem", {0.5f, 0.5f}, kHudOrder + 7);
  view->gems = Styled(gems, "CoinInMain", {0.15f, 0, 0}, "", 0.32f, kHudOrder + 7, kGoldText);

  auto* pause = Art(top, "PauseBtn", {3.0f, 0.1f, -0.1f}, "art/buttons/pause", {0.95f, 0.95f}, kHudOrder + 6);
  auto* pauseArea = pause->AddComponent<gf::TouchArea2D>();
  pauseArea->size = {0.95f, 0.95f};
  pauseArea->action = "ClickedPause";

  // The tip line, on a ribbon just under the band.
  auto* tipObj = gf::GameObject::Create("InfortutTxt", top);
  tipObj->localPosition = {0, -1.25f, -0.1f};
  view->tip = tipObj->AddComponent<RichCaption>();
  view->tip->fontSize = 0.23f;
  view->tip->width = w;
  view->tip->ribbon = {0.05f, 0.03f, 0.12f, 0.6f};
  view->tip->sortingOrder = kHudOrder + 8;
  (void)menu;
}

// Seven boosters along the bottom edge, each an icon with its price in gems under it.
gf::GameObject* BuildBoosterPanel(Menu* menu, TopPanelView* view) {
  auto* panel = gf::GameObject::Create("BoosterPanel");
  panel->localPosition = {0, -5.6f, -2};
  auto* row = gf::GameObject::Create("Row", panel);
  row->localPosition = {0, -1.6f, 0};
  view->boosterRow = row;
  Box(row, "Rim", {0, 0, 0.2f}, {TopPanelView::kLayoutWidth, 1.12f}, gf::Color::Rgba8(199, 125, 0), kHudOrder);
  Box(row, "Band", {0, -0.02f, 0.1f}, {TopPanelView::kLayoutWidth, 1.04f}, kInk, kHudOrder + 1);
  for (int j = 0; j < Menu::kBoosters; ++j) {
    menu->prices[j] = kPrices[j];
    auto* b = gf::GameObject::Create("Booster" + std::to_string(j), row);
    b->localPosition = {(static_cast<float>(j) - 3.f) * 0.99f, 0.12f, -0.1f};
    b->AddComponent<gf::TouchArea2D>()->size = {0.9f, 0.95f};
    auto* icon = Art(b, "Icon", {0, 0, 0}, "art/buttons/booster_" + std::to_string(j), {0.7f, 0.7f}, kHudOrder + 3);
    view->boosterIcons[j] = icon->GetComponent<gf::SpriteRenderer>();
    Art(b, "GemIcon", {-0.22f, -0.42f, 0}, "art/icons/gem", {0.2f, 0.2f}, kHudOrder + 3);
    view->prices[j] = Styled(b, "Price", {0.1f, -0.42f, 0}, kPrices[j], 0.2f, kHudOrder + 3, kGoldText);
    if (j == 0) menu->Swapobj = b;
  }
  return panel;
}

// The goal card over the board during the opening.
void BuildGoalCard() {
  auto* card = gf::GameObject::Create("GoalCard");
  card->localPosition = {0, 0.2f, -4};
  card->localScale = {0, 0, 1};
  const int order = kPanelOrder - 6;
  Box(card, "Rim", {0, 0, 0.02f}, {6.7f, 3.3f}, gf::Color::Rgba8(199, 125, 0), order);
  Box(card, "Band", {0, 0, 0.01f}, {6.56f, 3.16f}, gf::Color::Rgba8(27, 17, 64, 240), order + 1);
  Styled(card, "Title", {0, 1.05f, -0.1f}, "GOAL", 0.5f, order + 2, kGoldText, gf::FontFace::Title);
  Styled(card, "Text", {0, 0.35f, -0.1f}, GoalCard::kGoalText, 0.25f, order + 2, gf::Color::White());
  auto* goal = card->AddComponent<GoalCard>();
  const char* icons[3] = {"art/cells/cell_2", "art/overlays/lock", "art/overlays/ice_1"};
  const char* labels[3] = {"BLOCKS", "LOCKS", "ICE"};
  gf::TextCaption* counts[3] = {};
  for (int i = 0; i < 3; ++i) {
    const float x = (static_cast<float>(i) - 1) * 2.0f;
    Art(card, (std::string(labels[i]) + "Icon").c_str(), {x - 0.45f, -0.55f, -0.1f}, icons[i], {0.75f, 0.75f}, order + 2);
    counts[i] = Styled(card, labels[i], {x + 0.35f, -0.5f, -0.1f}, "", 0.42f, order + 2, kGoldText, gf::FontFace::Title);
    Styled(card, (std::string(labels[i]) + "Label").c_str(), {x, -1.15f, -0.1f}, labels[i], 0.2f, order + 2, kSoftText);
  }
  goal->blocks = counts[0];
  goal->locks = counts[1];
  goal->ice = counts[2];
}

void BuildPlayPart() {
  // First in the scene's update order, so a resized frame is laid out before anything reads it.
  ScreenFitter::Add([] { FixScreensizePlayScene(); });
  AddWallet();
  AddBackgroundEffects();
  gf::GameObject::Create("EffectTimer")->AddComponent<EffectTimer>();

  auto* top = gf::GameObject::Create("TopPanel");
  top->localPosition = {0, 5, -2};
  top->SetActive(false);
  auto* menu = top->AddComponent<Menu>();
  menu->timeForEndless = LevelSceneValues::timeForEndless;

  auto* gems = gf::GameObject::Create("Gems", top);
  auto* view = top->AddComponent<TopPanelView>();
  view->menu = menu;
  BuildTopPanel(top, menu, view, gems);
  view->boosterPanel = BuildBoosterPanel(menu, view);
  BuildGoalCard();
  gf::GameObject::Create("WaitingCells")->AddComponent<WaitingCells>();

  auto* win = Panel("WinUI", "art/panels/win", "LEVEL COMPLETE",
                    {{"Home", "art/buttons/map"}, {"Restart", "art/buttons/retry"}, {"Next", "art/buttons/next"}}, false);
  auto* winUi = win->AddComponent<WinUI>();
  winUi->gems = gems;
  auto* winCard = win->FindChild("Card");
  const float slotX[3] = {170, 300, 430}, slotY[3] = {220, 190, 220};
  for (int i = 0; i < 3; ++i) {
    // A lit star pops into its slot, one after another.
    auto* star = Art(winCard, "Star", OnCard(slotX[i], slotY[i], -0.3f), "art/icons/star_full",
                     {i == 1 ? 1.45f : 1.2f, i == 1 ? 1.45f : 1.2f}, kPanelOrder + 4);
    const float at = 0.5f * static_cast<float>(i + 1);
    star->AddComponent<gf::Animator>()->AddState(gf::AnimationClip("Pop")
                                                     .Scale(0, {0, 0, 1})
                                                     .Scale(at, {0, 0, 1})
                                                     .Scale(at + 0.3f, {1, 1, 1}, gf::Ease::OutBack));
    star->SetActive(false);
    winUi->starObjs[i] = star;
  }
  auto* winText = win->AddComponent<TextBinder>();
  winText->binds = {{Stat(winCard, "Score", "SCORE", 285, 0.55f), &winUi->scoreTxt},
                    {Stat(winCard, "TimeBonus", "TIME BONUS", 365, 0.34f), &winUi->timeBonusTxt},
                    {Stat(winCard, "HiScore", "BEST", 430, 0.34f), &winUi->hiScoreTxt}};
  Art(winCard, "GemIcon", OnCard(245, 508), "art/icons/gem", {0.55f, 0.55f}, kPanelOrder + 3);
  auto* gemsWon = PanelCaption(winCard, "Gems", OnCard(318, 508), "", 0.42f, kGoldText, gf::FontFace::Title);
  winText->binds.push_back({gemsWon, &winUi->CoinsRewardtxt});

  auto* lose = Panel("LoseUI", "art/panels/lose", "TIME UP",
                     {{"Home", "art/buttons/map"}, {"Restart", "art/buttons/retry"}}, false);
  auto* loseUi = lose->AddComponent<LoseUI>();
  loseUi->gems = gems;
  auto* loseCard = lose->FindChild("Card");
  auto* loseText = lose->AddComponent<TextBinder>();
  loseText->binds = {{Stat(loseCard, "Score", "SCORE", 320, 0.55f), &loseUi->scoreTxt},
                     {Stat(loseCard, "HiScore", "BEST", 420, 0.36f), &loseUi->hiScoreTxt}};

  auto* pause = Panel("PauseUI", "art/panels/pause", "PAUSED",
                      {{"Home", "art/buttons/map"}, {"Restart", "art/buttons/retry"}, {"Resume", "art/buttons/play"}},
                      true);
  auto* pauseUi = pause->AddComponent<PauseUI>();
  pauseUi->gems = gems;
  auto* pauseCard = pause->FindChild("Card");
  pauseUi->RestartBtn = pauseCard->FindChild("Restart");
  // The music and sound switches, also reachable mid-level.
  auto* settingsBtn = Art(pauseCard, "Settings", OnCard(520, 110), "art/buttons/settings", {1.0f, 1.0f}, kPanelOrder + 2);
  auto* settingsArea = settingsBtn->AddComponent<gf::TouchArea2D>();
  settingsArea->size = {1.0f, 1.0f};
  settingsArea->action = "ClickedSettings";
  Art(pauseCard, "GemIcon", OnCard(300, 350), "art/icons/gem", {0.8f, 0.8f}, kPanelOrder + 3);
  auto* pauseText = pause->AddComponent<TextBinder>();
  pauseText->binds = {{PanelCaption(pauseCard, "Gems", OnCard(300, 425), "", 0.36f, kGoldText), &menu->_coinInPaused}};

  // Buttons on the panels and the pause button: a released press on one runs its handler.
  auto* clicks = top->AddComponent<PanelClicks>();
  clicks->win = winUi;
  clicks->lose = loseUi;
  clicks->pause = pauseUi;
  clicks->pauseButton = top->FindChild("PauseBtn");
  menu->WinUIObj = win;
  menu->LoseUIObj = lose;
  menu->PauseUIObj = pause;
  top->SetActive(true);
}

void AddCamera() {
  if (gf::Camera::main) return;
  auto* cam = gf::GameObject::Create("Main Camera")->AddComponent<gf::Camera>();
  cam->orthographicSize = 5;
  cam->background = gf::Color::Rgba8(24, 20, 48);
}

// A picture covering the whole view behind everything; FitBackdrop keeps it covering.
void FitBackdrop() {
  const gf::Camera* cam = gf::Camera::main;
  gf::GameObject* o = gf::GameObject::Find("Background");
  auto* r = o ? o->GetComponent<gf::SpriteRenderer>() : nullptr;
  if (!cam || !r) return;
  const float h = 2 * cam->orthographicSize, w = h * cam->aspect();
  // The art is 540 x 960: cover the view, cutting the longer side.
  const float scale = std::max(w / 5.4f, h / 9.6f);
  r->size = {5.4f * scale, 9.6f * scale};
}

void AddBackdrop(const std::string& sprite) {
  Art(nullptr, "Background", {0, 0, 20}, sprite, {5.4f, 9.6f}, -100);
  FitBackdrop();
}

// The back button in the top-left corner.
void AddBackButton(const char* sprite) {
  auto* b = Art(nullptr, "BackBtn", {0, 0, -2}, sprite, {0.7f, 0.7f}, 30);
  auto* area = b->AddComponent<gf::TouchArea2D>();
  area->size = {0.7f, 0.7f};
  area->action = "ClickedBackBtn";
}

// Page dots centred under the strip, with an arrow on each side that shows there is more.
void AddDots(SelectionTouch* touch, int n) {
  for (int i = 0; i < n; ++i) {
    const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * 0.45f;
    touch->botButton[i] = Art(nullptr, ("Dot" + std::to_string(i + 1)).c_str(), {x, 0, -1}, "art/ui/dot_off",
                              {0.3f, 0.3f}, 20);
  }
  const float side = static_cast<float>(n - 1) / 2 * 0.45f + 0.6f;
  touch->prevArrow = Art(nullptr, "PrevPage", {-side, 0, -1}, "art/ui/arrow_left", {0.6f, 0.6f}, 20);
  touch->nextArrow = Art(nullptr, "NextPage", {side, 0, -1}, "art/ui/arrow_right", {0.6f, 0.6f}, 20);
  for (gf::GameObject* a : {touch->prevArrow, touch->nextArrow}) {
    auto* area = a->AddComponent<gf::TouchArea2D>();
    area->size = {0.8f, 0.8f};
    area->action = a == touch->prevArrow ? "PreviousPage" : "NextPage";
  }
  auto* note = Styled(nullptr, "LockNote", {0, 0, -1.5f}, "", 0.3f, 25, gf::Color::White());
  touch->lockNote = note;
  note->gameObject()->SetActive(false);
}

// What a selection screen needs on screen, in world units around its centre.
struct SelectionContent {
  float halfWidth;  // the widest page
  float halfHeight; // title, page and dots
  float titleDrop;  // the title's centre under the top edge
  float dotsRise;   // the dots' centre over the bottom edge
};

// Fits a selection screen to the view: the camera from the shape table unless that would cut a
// page, one page to a view on wide screens, and the edge pieces at the edges.
void LayoutSelection(SelectionTouch* touch, const SelectionContent& c, float pageOffset) {
  gf::Camera* cam = gf::Camera::main;
  if (!cam) return;
  const float aspect = cam->aspect();
  const float half = std::max({FitMapAndWorld(gf::Screen::width, gf::Screen::height), c.halfHeight,
                               c.halfWidth / std::max(aspect, 0.01f)});
  cam->orthographicSize = half;
  const float hw = half * aspect;
  FitBackdrop();
  if (gf::GameObject* b = gf::GameObject::Find("BackBtn")) b->localPosition = {-hw + 0.45f, half - 0.45f, -2};
  if (gf::GameObject* t = gf::GameObject::Find("Title")) t->localPosition.y = half - c.titleDrop;
  for (const char* name : {"Dot1", "Dot2", "Dot3", "Dot4", "Dot5", "PrevPage", "NextPage"})
    if (gf::GameObject* d = gf::GameObject::Find(name, true)) d->localPosition.y = -half + c.dotsRise;
  if (touch->lockNote) touch->lockNote->gameObject()->localPosition.y = -half + c.dotsRise + 0.55f;
  // A neighbouring page starts past the view's edge.
  touch->SetPageStep(std::max(5.5f, hw + c.halfWidth + 0.2f));
  if (touch->worldparent) {
    int i = 0;
    for (gf::GameObject* page : touch->worldparent->children())
      page->localPosition.x = SelectionTouch::pageStep * static_cast<float>(i++) + pageOffset;
  }
}

void BuildWorldSelect() {
  AddWallet();
  AddCamera();
  FixMapAndWorld();
  AddBackdrop("art/backgrounds/home");
  auto* holder = gf::GameObject::Create("DataLoader");
  holder->SetActive(false);
  auto* loader = holder->AddComponent<DataLoader>();
  auto* strip = gf::GameObject::Create("Worlds");
  auto* move = strip->AddComponent<WorldMove>();
  move->isMove = &WorldTouch::isMove;
  move->index = &WorldTouch::WorldIndex;
  move->maxIndex = 2;
  for (int w = 0; w < 3; ++w) {
    auto* b = Art(strip, ("World" + std::to_string(w + 1)).c_str(), {5.5f * static_cast<float>(w), 0.2f, 0},
                  "art/ui/world_" + std::to_string(w + 1), {3.4f, 3.4f}, 10);
    b->AddComponent<gf::TouchArea2D>()->size = {3.4f, 3.4f};
    Art(b, "Lock", {0, -0.1f, -0.1f}, "art/overlays/lock", {1.5f, 1.5f}, 12);
    Styled(b, "Caption", {0, -2.25f, -0.1f}, "", 0.42f, 12, kGoldText, gf::FontFace::Title);
    loader->worlds[w] = b;
  }
  auto* touch = holder->AddComponent<WorldTouch>();
  touch->worldparent = strip;
  touch->title = Art(nullptr, "Title", {0, 0, -1}, "art/ui/world_title_1", {3.6f, 0.9f}, 20);
  AddDots(touch, 3);
  AddBackButton("art/buttons/home");
  // A world button of 3.4 with its caption, the title above and the dots below.
  ScreenFitter::Add([touch] { LayoutSelection(touch, {1.9f, 4.3f, 1.25f, 0.55f}, 0); });
  holder->SetActive(true);
}

void BuildMapSelect() {
  AddWallet();
  AddCamera();
  FixMapAndWorld();
  if (static_cast<int>(DataLoader::DataPlayer.size()) < 297) DataLoader::LoadProgress();
  const int world = std::clamp(WorldData::world, 0, 2);
  AddBackdrop("art/backgrounds/world_" + std::to_string(world + 1));
  auto* holder = gf::GameObject::Create("WorldData");
  holder->SetActive(false);
  auto* data = holder->AddComponent<WorldData>();
  auto* strip = gf::GameObject::Create("Pages");
  auto* move = strip->AddComponent<GroupMove>();
  move->isMove = &SelectMapTouch::isMove;
  move->index = &SelectMapTouch::GroupIndex;
  move->maxIndex = 4;
  for (int i = 0; i < 5; ++i) {
    data->groupparent[i] = gf::GameObject::Create("Group" + std::to_string(i + 1), strip);
    data->groupparent[i]->localPosition = {5.5f * static_cast<float>(i) - 0.5f, 2.3f, 0};
  }
  data->levelButton = gf::MakePrefab("level1", [](gf::GameObject* b) {
    b->AddComponent<gf::SpriteRenderer>("art/ui/level_button_locked", gf::Vec2{0.92f, 0.92f})->sortingOrder = 10;
    b->AddComponent<gf::TouchArea2D>()->size = {0.92f, 0.92f};
    Art(b, "star", {0, -0.42f, -0.05f}, "art/ui/stars_0", {0.62f, 0.62f}, 12);
    Styled(b, "Number", {0, 0.06f, -0.1f}, "", 0.4f, 13, gf::Color::White(), gf::FontFace::Title);
    b->AddComponent<level>();
  });
  auto* touch = holder->AddComponent<SelectMapTouch>();
  touch->worldparent = strip;
  Art(nullptr, "Title", {0, 0, -1}, "art/ui/world_title_" + std::to_string(world + 1), {2.6f, 0.65f}, 20);
  AddDots(touch, 5);
  AddBackButton("art/buttons/map");
  // Four columns of level buttons (1.5 either side of the page, 0.46 each) and five rows.
  ScreenFitter::Add([touch] { LayoutSelection(touch, {2.06f, 4.0f, 0.5f, 0.45f}, -0.5f); });
  holder->SetActive(true);
}

}  // namespace

void AddWallet() {
  if (DataManager::Instance) return;
  auto* obj = gf::GameObject::Create("DataManager");
  obj->SetActive(false);
  auto* dm = obj->AddComponent<DataManager>();
  dm->initialCoins = LevelSceneValues::initialCoins;
  dm->initialPlayTimes = LevelSceneValues::initialPlayTimes;
  dm->initialspinTicket = LevelSceneValues::initialspinTicket;
  dm->isTest = LevelSceneValues::isTest;
  obj->SetActive(true);
}

void RegisterLevelScenes() {
  auto& world = gf::World::Get();
  world.ExtendScene(GlobalConsts::SCENE_PLAY, BuildPlayPart);
  world.RegisterScene(GlobalConsts::SCENE_WORD_SELECT, BuildWorldSelect);
  world.RegisterScene(GlobalConsts::SCENE_MAP_SELECT, BuildMapSelect);
}
