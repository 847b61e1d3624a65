#include "level/level_scenes.hpp"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "board/map_loader.hpp"
#include "board/star_fx.hpp"
#include "engine/animator.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/settings_panel.hpp"
#include "level/booster_buttons.hpp"
#include "level/brio_effect_money.hpp"
#include "level/fix_screensize.hpp"
#include "level/freeze_particles.hpp"
#include "level/goal_card.hpp"
#include "level/how_to_play.hpp"
#include "level/late_parts.hpp"
#include "level/waiting_cells.hpp"
#include "level/level_links.hpp"
#include "level/menu.hpp"
#include "level/panel_box.hpp"
#include "level/pressed_look.hpp"
#include "level/rich_caption.hpp"
#include "level/result_panels.hpp"
#include "level/screen_fit.hpp"
#include "level/top_panel_view.hpp"
#include "level/tween_sprite.hpp"
#include "progress/background_controller.hpp"
#include "progress/data_loader.hpp"
#include "progress/data_manager.hpp"
#include "progress/level_button.hpp"
#include "progress/selection_touch.hpp"
#include "progress/world_data.hpp"
#include "util/global_consts.hpp"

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

// The shop's gem count follows the top panel's text.
class ShopBinder : public gf::Component {
 public:
  Menu* menu = nullptr;
  gf::ui::Text* coins = nullptr;
  void Update() override {
    if (menu && coins) coins->text = menu->_coinShop;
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

// A result panel's root: hidden, opening with a scale and a fade when it is shown, never at
// scene load. Its inside (PanelCard and what goes on the card) is built later, by LateParts.
gf::GameObject* PanelRoot(const char* name, bool realTime, LateParts*& late) {
  auto* o = gf::GameObject::Create(name);
  o->SetActive(false);
  o->localPosition = {0, 0, -5};
  late = LateParts::Add(o);
  auto* anim = o->AddComponent<gf::Animator>();
  anim->useRealTime = realTime;  // the pause panel opens while the game clock stands still
  // Every panel plays the same two clips: made once, shared.
  static const auto closed = std::make_shared<const gf::AnimationClip>(
      gf::AnimationClip("Closed").Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card")
          .Opacity(0, 0, gf::Ease::Linear, "Backdrop"));
  static const auto open = std::make_shared<const gf::AnimationClip>(
      gf::AnimationClip("Open")
          .Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card")
          .Scale(0.4f, {1, 1, 1}, gf::Ease::OutBack, "Card")
          .Opacity(0, 0, gf::Ease::Linear, "Backdrop")
          .Opacity(0.3f, 1, gf::Ease::Linear, "Backdrop"));
  anim->AddState(closed);
  anim->AddState(open);
  anim->AddTrigger("On", "Open");
  anim->AddTrigger("Off", "Closed");
  return o;
}

// A result panel's dimmed backdrop and its card with the title and round buttons; the card.
gf::GameObject* PanelCard(gf::GameObject* o, const char* art, const char* title,
                          std::vector<std::pair<const char*, const char*>> buttons) {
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
  return card;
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
      if (b == "Help") HowToPlay::Open();
    }
  }
};

// Booster prices on the labels; index 0 is Swap.
constexpr const char* kPrices[Menu::kBoosters] = {"30", "60", "40", "30", "30", "50", "50"};
// The operation each booster button calls, by index.
constexpr const char* kBoosterActions[Menu::kBoosters] = {
    "ClickedSwap", "ClickedIsGodLightingItem", "ClickedIsBoomItem", "ClickedIsRowlightingItem",
    "ClickedIsColumnlightingItem", "ClickedIsTimeBonuslightingItem", "ClickedIsFreezeTimeItem"};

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
  view->levelNumber = Styled(top, "LevelNumber", {-2.75f, 0.08f, -0.1f}, "", 0.62f, kHudOrder + 6, kGoldText,
                             gf::FontFace::Title);
  Styled(top, "HighScoreLabel", {-2.75f, -0.34f, -0.1f}, "BEST", 0.15f, kHudOrder + 6, kSoftText);
  view->highScore = Styled(top, "HightScoreTxt", {-2.75f, -0.53f, -0.1f}, "", 0.19f, kHudOrder + 6, gf::Color::White());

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
  view->pauseIcon = pause->GetComponent<gf::SpriteRenderer>();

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

// Seven boosters along the bottom edge, each an icon with its price in gems under it. The row
// starts below the screen's edge and slides in seconds later: its buttons are built in the
// quiet frames after the scene's first (or when a booster is asked for sooner), in the place
// they would have had now.
void BuildBoosterButtons(Menu* menu, TopPanelView* view, gf::GameObject* row, BoosterButtons* buttons);

gf::GameObject* BuildBoosterPanel(Menu* menu, TopPanelView* view) {
  auto* panel = gf::GameObject::Create("BoosterPanel");
  panel->localPosition = {0, -5.6f, -2};
  auto* row = gf::GameObject::Create("Row", panel);
  row->localPosition = {0, -1.6f, 0};
  view->boosterRow = row;
  Box(row, "Rim", {0, 0, 0.2f}, {TopPanelView::kLayoutWidth, 1.12f}, gf::Color::Rgba8(199, 125, 0), kHudOrder);
  Box(row, "Band", {0, -0.02f, 0.1f}, {TopPanelView::kLayoutWidth, 1.04f}, kInk, kHudOrder + 1);
  auto* buttons = panel->AddComponent<BoosterButtons>();
  view->buttons = buttons;
  LateParts* inside = LateParts::AddInPlace(row);
  menu->boosterButtons = inside;
  inside->SetBuild([menu, view, row, buttons] { BuildBoosterButtons(menu, view, row, buttons); });
  return panel;
}

void BuildBoosterButtons(Menu* menu, TopPanelView* view, gf::GameObject* row, BoosterButtons* buttons) {
  using Handler = void (Menu::*)();
  const Handler handlers[Menu::kBoosters] = {
      nullptr, &Menu::ClickedIsGodLightingItem, &Menu::ClickedIsBoomItem, &Menu::ClickedIsRowlightingItem,
      &Menu::ClickedIsColumnlightingItem, &Menu::ClickedIsTimeBonuslightingItem, &Menu::ClickedIsFreezeTimeItem};
  for (int j = 0; j < Menu::kBoosters; ++j) {
    auto* b = gf::GameObject::Create("Booster" + std::to_string(j), row);
    b->localPosition = {(static_cast<float>(j) - 3.f) * 0.99f, 0.12f, -0.1f};
    auto* area = b->AddComponent<gf::TouchArea2D>();
    area->size = {0.9f, 0.95f};
    area->action = kBoosterActions[j];
    view->glows[j] = Art(b, "Glow", {0, 0, 0.02f}, "art/effects/booster_glow", {1.05f, 1.05f}, kHudOrder + 2);
    auto* icon = Art(b, "Icon", {0, 0, 0}, "art/buttons/booster_" + std::to_string(j), {0.7f, 0.7f}, kHudOrder + 3);
    view->circles[j] = Art(b, "Circle", {0, 0, -0.02f}, "art/effects/booster_ring", {0.86f, 0.86f}, kHudOrder + 4);
    view->glows[j]->SetActive(false);
    view->circles[j]->SetActive(false);
    view->boosterIcons[j] = icon->GetComponent<gf::SpriteRenderer>();
    Art(b, "GemIcon", {-0.22f, -0.42f, 0}, "art/icons/gem", {0.2f, 0.2f}, kHudOrder + 3);
    view->prices[j] = Styled(b, "Price", {0.1f, -0.42f, 0}, kPrices[j], 0.2f, kHudOrder + 3, kGoldText);
    menu->_txts[j] = view->prices[j];
    const Handler h = handlers[j];
    std::function<void()> run = h ? std::function<void()>([menu, h] { (menu->*h)(); })
                                  : std::function<void()>([] { LevelLinks::ClickSwap(); });
    buttons->Add(area, b, [menu, j] { return menu->btnUsable[j]; }, std::move(run));
    if (j == 0) menu->Swapobj = b;
  }
  menu->BoostersBuilt();
}

// The announcement captions: a title on a ribbon that bursts in, holds and rises away, and a
// line under it that follows a moment later.
struct CaptionLook {
  const char* name;
  const char* text;
  bool title;
};
constexpr CaptionLook kCaptions[] = {
    {"SwapTxt", "SWAP", true},           {"ZeusBoltTxt", "ZEUS BOLT", true},
    {"AresBombTxt", "ARES BOMB", true},  {"ThunderRowTxt", "THUNDER ROW", true},
    {"ThunderColumnTxt", "THUNDER COLUMN", true}, {"TimeBonus", "TIME BONUS", true},
    {"FreezeTime", "FREEZE TIME", true}, {"alreadyUseTxt", "TAP A JEWEL TO USE IT", false},
    {"isUsedtxt", "USED!", false}};
constexpr int kCaptionOrder = 45;  // over the board and the strips, under the result panels

// Nothing of them shows before a booster is used: they are made in the quiet frames after the
// scene's first, or when one is asked for sooner.
void BuildCaptions(Menu* menu, gf::GameObject* holder);

void AddCaptions(Menu* menu) {
  auto* holder = gf::GameObject::Create("Captions");
  holder->localPosition = {0, 0.6f, -4};
  LateParts* inside = LateParts::AddInPlace(holder);
  menu->captions = inside;
  inside->SetBuild([menu, holder] { BuildCaptions(menu, holder); });
}

void BuildCaptions(Menu* menu, gf::GameObject* holder) {
  for (const CaptionLook& c : kCaptions) {
    auto* o = gf::GameObject::Create(c.name, holder);
    auto* t = o->AddComponent<TweenSprite>();
    const std::string text = c.text;
    if (c.title) {
      o->localPosition = {0, 0.9f, 0};
      o->localScale = {0.2f, 0.2f, 1};
      t->alpha = 0;
      t->look = gf::MakePrefab(c.name, [text](gf::GameObject* g) {
        Art(g, "Ribbon", {0, 0, 0}, "art/banners/caption", {5.6f, 1.75f}, kCaptionOrder);
        Styled(g, "Text", {0, 0.12f, -0.05f}, text, 0.5f, kCaptionOrder + 1, kGoldText, gf::FontFace::Title);
      });
      t->stages = {TweenStage(0.3f).Fade(1, gf::Ease::OutQuad).Scale(1.12f, gf::Ease::OutBack),
                   TweenStage(0.15f).Scale(1, gf::Ease::InOutSine), TweenStage(1.05f),
                   TweenStage(0.4f).Fade(0, gf::Ease::InQuad).Move({0, 1.6f}, gf::Ease::InQuad)};
    } else {
      o->localPosition = {0, -0.35f, 0};
      t->alpha = 0;
      t->delay = 0.25f;
      t->look = gf::MakePrefab(c.name, [text](gf::GameObject* g) {
        Box(g, "Plate", {0, 0, 0}, {4.6f, 0.62f}, {0.05f, 0.03f, 0.12f, 0.78f}, kCaptionOrder);
        Styled(g, "Text", {0, 0, -0.05f}, text, 0.32f, kCaptionOrder + 1, gf::Color::White(), gf::FontFace::Title);
      });
      t->stages = {TweenStage(0.25f).Fade(1, gf::Ease::OutQuad).Move({0, -0.55f}, gf::Ease::OutQuad),
                   TweenStage(1.0f), TweenStage(0.35f).Fade(0, gf::Ease::InQuad)};
    }
    menu->tweens.push_back(t);
  }
}

// The in-level shop, on the canvas over everything: the gem count, seven packages, the
// rewarded advertisement and the close button.
constexpr const char* kPackageGems[7] = {"99", "219", "699", "1,499", "4,999", "20,000", "50,000"};
constexpr const char* kPackagePrices[7] = {"$0.99", "$1.99", "$4.99", "$9.99", "$29.99", "$99.99", "$199.99"};

gf::ui::Text* ShopText(gf::GameObject* parent, const char* name, gf::Vec2 at, gf::Vec2 size, std::string text,
                       float fontSize, gf::Color color, gf::FontFace face = gf::FontFace::Title) {
  auto* t = gf::GameObject::Create(name, parent)->AddComponent<gf::ui::Text>(std::move(text), fontSize);
  t->Place(gf::ui::Anchor::Center, at, size);
  t->color = color;
  t->face = face;
  t->wrap = false;
  return t;
}

gf::ui::Button* ShopButton(gf::GameObject* parent, const char* name, const char* sprite, gf::Vec2 at, gf::Vec2 size,
                           const char* action, std::function<void()> fn) {
  auto* b = gf::GameObject::Create(name, parent)->AddComponent<gf::ui::Button>(sprite);
  b->Place(gf::ui::Anchor::Center, at, size);
  b->Bind(action, std::move(fn));
  return b;
}

// The shop's root, hidden, now; its dimmed backdrop and card later, by LateParts.
LateParts* BuildInLevelShop(Menu* menu) {
  auto* shop = gf::GameObject::Create("InLevelShop");
  shop->AddComponent<gf::ui::Widget>()->Place(gf::ui::Anchor::Stretch, {0, 0}, {0, 0});
  auto* binder = shop->AddComponent<ShopBinder>();
  binder->menu = menu;

  auto* anim = shop->AddComponent<gf::Animator>();
  anim->useRealTime = true;  // opened over the pause panel too, where the game clock stands still
  anim->AddState(gf::AnimationClip("Hidden").Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card"));
  anim->AddState(gf::AnimationClip("Open")
                     .Scale(0, {0.4f, 0.4f, 1}, gf::Ease::Linear, "Card")
                     .Scale(0.35f, {1, 1, 1}, gf::Ease::OutBack, "Card")
                     .Opacity(0, 0, gf::Ease::Linear, "Backdrop")
                     .Opacity(0.25f, 1, gf::Ease::Linear, "Backdrop"));
  anim->AddState(gf::AnimationClip("Close")
                     .Scale(0, {1, 1, 1}, gf::Ease::Linear, "Card")
                     .Scale(0.2f, {0.4f, 0.4f, 1}, gf::Ease::InBack, "Card")
                     .Opacity(0, 1, gf::Ease::Linear, "Backdrop")
                     .Opacity(0.2f, 0, gf::Ease::Linear, "Backdrop"));
  anim->AddTrigger("On", "Open");
  anim->AddTrigger("Off", "Close");
  gf::Weak<gf::GameObject> weakShop(shop);
  anim->onClipEnd = [weakShop, menu](const std::string& clip) {
    if (clip == "Close" && weakShop && !menu->shopOpen()) weakShop->SetActive(false);
  };
  shop->SetActive(false);
  menu->_shopAnimator = shop;

  auto* late = LateParts::Add(shop);
  late->SetBuild([shop, menu, binder] {
    auto* dim = gf::GameObject::Create("Backdrop", shop)->AddComponent<gf::ui::Image>();
    dim->Place(gf::ui::Anchor::Stretch, {0, 0}, {0, 0});
    dim->color = {0.03f, 0.02f, 0.08f, 0.7f};  // takes every press, so nothing under the shop is hit
    auto* cardObj = gf::GameObject::Create("Card", shop);
    auto* card = cardObj->AddComponent<gf::ui::Image>("art/panels/shop");
    card->Place(gf::ui::Anchor::Center, {0, 0}, {960, 1152});
    const float u = 960.f / 600.f;  // canvas units per unit of the panel art
    auto at = [u](float artX, float artY) { return gf::Vec2{(artX - 300) * u, (360 - artY) * u}; };
    ShopText(cardObj, "Title", at(300, 46), {600, 90}, "GEM SHOP", 62, kInk);
    auto* gem = gf::GameObject::Create("GemIcon", cardObj)->AddComponent<gf::ui::Image>("art/icons/gem");
    gem->Place(gf::ui::Anchor::Center, at(225, 122), {70, 70});
    gem->raycastTarget = false;
    binder->coins = ShopText(cardObj, "CoinShop", at(330, 122), {250, 80}, "", 56, kGoldText);
    // The packages, three to a row and the largest alone in the middle of the last row.
    using Buy = void (Menu::*)();
    const Buy buys[7] = {&Menu::IAP_Buy1_99Coins,   &Menu::IAP_Buy2_219Coins,   &Menu::IAP_Buy3_699Coins,
                         &Menu::IAP_Buy4_1499Coins, &Menu::IAP_Buy5_4999Coins,  &Menu::IAP_Buy5_20000Coins,
                         &Menu::IAP_Buy5_50000Coins};
    const char* actions[7] = {"IAP_Buy1_99Coins",   "IAP_Buy2_219Coins",   "IAP_Buy3_699Coins", "IAP_Buy4_1499Coins",
                              "IAP_Buy5_4999Coins", "IAP_Buy5_20000Coins", "IAP_Buy5_50000Coins"};
    for (int i = 0; i < 7; ++i) {
      const float col = i < 6 ? static_cast<float>(i % 3) : 1.f;
      const float rowY = 222 + 128 * static_cast<float>(i / 3);
      const gf::Vec2 p = at(130 + 170 * col, rowY);
      auto* b = ShopButton(cardObj, ("Package" + std::to_string(i + 1)).c_str(), "", p, {250, 190}, actions[i],
                           [menu, f = buys[i]] { (menu->*f)(); });
      b->color = gf::Color::Rgba8(58, 40, 120, 230);
      auto* icon = gf::GameObject::Create("Icon", b->gameObject())->AddComponent<gf::ui::Image>("art/icons/gem_pack_" + std::to_string(i));
      icon->Place(gf::ui::Anchor::Center, {0, 28}, {104, 104});
      icon->raycastTarget = false;
      ShopText(b->gameObject(), "Gems", {0, -38}, {240, 46}, kPackageGems[i], 40, kGoldText)->raycastTarget = false;
      auto* price = ShopText(b->gameObject(), "Price", {0, -74}, {240, 40}, kPackagePrices[i], 34, gf::Color::White(),
                             gf::FontFace::Text);
      price->raycastTarget = false;
      menu->prices.push_back(price);
    }
    auto* ads = ShopButton(cardObj, "VideoAds", "art/buttons/video_ad", at(190, 610), {160, 160}, "ClickedVideoAds",
                           [menu] { menu->ClickedVideoAds(); });
    ShopText(ads->gameObject(), "Reward", {0, -100}, {300, 50}, "+10 FREE", 36, kGoldText)->raycastTarget = false;
    menu->AdsBtn = ads;
    ShopButton(cardObj, "Close", "art/buttons/close", at(410, 610), {160, 160}, "ClickedCloseShop",
               [menu] { menu->ClickedCloseShop(); });
  });
  return late;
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
  gf::GameObject::Create("PressedLook")->AddComponent<PressedLook>();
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
  view->buttons->Add(top->FindChild("PauseBtn")->GetComponent<gf::TouchArea2D>(), top->FindChild("PauseBtn"), nullptr,
                     nullptr);
  AddCaptions(menu);
  menu->effectMoney = gf::MakePrefab("BrioEffectMoney", [](gf::GameObject* g) {
    // Starts at the gem count and flies off from there.
    g->localPosition = {1.75f, -1.0f, -0.3f};
    auto* c = g->AddComponent<gf::TextCaption>("", 0.35f);
    c->face = gf::FontFace::Title;
    c->color = gf::Color::Rgba8(255, 90, 110);
    c->sortingOrder = kHudOrder + 9;
    g->AddComponent<BrioEffectMoney>();
  });
  auto* freeze = gf::GameObject::Create("ParticleFreeSpin");
  freeze->localPosition = {0, 0, -3};
  freeze->AddComponent<FreezeParticles>()->sprite = "art/effects/snowflake";
  menu->particleFreeSpin = freeze;
  menu->background = gf::GameObject::Find("Background");
  // Icy blues, deepest in the middle of the run, ending on a cool tint that holds while the
  // freeze lasts.
  menu->colorsBG = gf::Gradient{{0, gf::Color::White()},
                                {0.5f, gf::Color::Rgba8(80, 180, 255)},
                                {1, gf::Color::Rgba8(110, 200, 255)}};
  LateParts* shopLate = BuildInLevelShop(menu);
  BuildGoalCard();
  gf::GameObject::Create("WaitingCells")->AddComponent<WaitingCells>();

  // The result panels, hidden: their roots now, their insides in the frames after the first.
  LateParts* winLate = nullptr;
  auto* win = PanelRoot("WinUI", false, winLate);
  auto* winUi = win->AddComponent<WinUI>();
  winUi->gems = gems;
  auto* winText = win->AddComponent<TextBinder>();
  winLate->SetBuild([win, winUi, winText] {
    auto* winCard = PanelCard(win, "art/panels/win", "LEVEL COMPLETE",
                              {{"Home", "art/buttons/map"}, {"Restart", "art/buttons/retry"}, {"Next", "art/buttons/next"}});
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
    winText->binds = {{Stat(winCard, "Score", "SCORE", 285, 0.55f), &winUi->scoreTxt},
                      {Stat(winCard, "TimeBonus", "TIME BONUS", 365, 0.34f), &winUi->timeBonusTxt},
                      {Stat(winCard, "HiScore", "BEST", 430, 0.34f), &winUi->hiScoreTxt}};
    Art(winCard, "GemIcon", OnCard(245, 508), "art/icons/gem", {0.55f, 0.55f}, kPanelOrder + 3);
    auto* gemsWon = PanelCaption(winCard, "Gems", OnCard(318, 508), "", 0.42f, kGoldText, gf::FontFace::Title);
    winText->binds.push_back({gemsWon, &winUi->CoinsRewardtxt});
  });

  LateParts* loseLate = nullptr;
  auto* lose = PanelRoot("LoseUI", false, loseLate);
  auto* loseUi = lose->AddComponent<LoseUI>();
  loseUi->gems = gems;
  auto* loseText = lose->AddComponent<TextBinder>();
  loseLate->SetBuild([lose, loseUi, loseText] {
    auto* loseCard = PanelCard(lose, "art/panels/lose", "TIME UP",
                               {{"Home", "art/buttons/map"}, {"Restart", "art/buttons/retry"}});
    loseText->binds = {{Stat(loseCard, "Score", "SCORE", 320, 0.55f), &loseUi->scoreTxt},
                       {Stat(loseCard, "HiScore", "BEST", 420, 0.36f), &loseUi->hiScoreTxt}};
  });

  LateParts* pauseLate = nullptr;
  auto* pause = PanelRoot("PauseUI", true, pauseLate);
  auto* pauseUi = pause->AddComponent<PauseUI>();
  pauseUi->gems = gems;
  auto* pauseText = pause->AddComponent<TextBinder>();
  pauseLate->SetBuild([pause, pauseUi, pauseText, menu] {
    auto* pauseCard = PanelCard(pause, "art/panels/pause", "PAUSED",
                                {{"Home", "art/buttons/map"}, {"Restart", "art/buttons/retry"}, {"Resume", "art/buttons/play"}});
    pauseUi->RestartBtn = pauseCard->FindChild("Restart");
    // The music and sound switches, also reachable mid-level.
    auto* settingsBtn = Art(pauseCard, "Settings", OnCard(520, 110), "art/buttons/settings", {1.0f, 1.0f}, kPanelOrder + 2);
    auto* settingsArea = settingsBtn->AddComponent<gf::TouchArea2D>();
    settingsArea->size = {1.0f, 1.0f};
    settingsArea->action = "ClickedSettings";
    // How to play, opposite the settings.
    auto* helpBtn = Art(pauseCard, "Help", OnCard(80, 110), "art/buttons/help", {1.0f, 1.0f}, kPanelOrder + 2);
    auto* helpArea = helpBtn->AddComponent<gf::TouchArea2D>();
    helpArea->size = {1.0f, 1.0f};
    helpArea->action = "ClickedHelp";
    Art(pauseCard, "GemIcon", OnCard(300, 350), "art/icons/gem", {0.8f, 0.8f}, kPanelOrder + 3);
    pauseText->binds = {{PanelCaption(pauseCard, "Gems", OnCard(300, 425), "", 0.36f, kGoldText), &menu->_coinInPaused}};
  });

  // Buttons on the panels and the pause button: a released press on one runs its handler.
  auto* clicks = top->AddComponent<PanelClicks>();
  clicks->win = winUi;
  clicks->lose = loseUi;
  clicks->pause = pauseUi;
  clicks->pauseButton = top->FindChild("PauseBtn");
  menu->WinUIObj = win;
  menu->LoseUIObj = lose;
  menu->PauseUIObj = pause;
  // A pause tapped at once finds its panel built; the shop, wanted least, comes last.
  auto* late = top->AddComponent<LatePartsBuilder>();
  late->Add(pauseLate);
  late->Add(winLate);
  if (MapLoader::Mode == 1) late->Add([] { vfxController::MakeAhead(); });  // an Arcade win's star show
  late->Add(loseLate);
  late->Add(shopLate);
  late->Add(menu->boosterButtons);
  late->Add(menu->captions);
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
  gf::GameObject::Create("PressedLook")->AddComponent<PressedLook>();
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
  gf::GameObject::Create("PressedLook")->AddComponent<PressedLook>();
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
