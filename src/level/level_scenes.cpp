#include "level/level_scenes.hpp"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "board/map_loader.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "level/fix_screensize.hpp"
#include "level/level_links.hpp"
#include "level/menu.hpp"
#include "level/panel_box.hpp"
#include "level/result_panels.hpp"
#include "level/top_panel_view.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/background_controller.hpp"
#include "progress/data_loader.hpp"
#include "progress/data_manager.hpp"
#include "progress/level_button.hpp"
#include "progress/world_data.hpp"

namespace {

gf::TextCaption* Caption(gf::GameObject* parent, const char* name, gf::Vec3 pos, std::string text,
                         float size = 0.4f) {
  auto* o = gf::GameObject::Create(name, parent);
  o->localPosition = pos;
  return o->AddComponent<gf::TextCaption>(std::move(text), size);
}

void AddWallet() {
  auto* obj = gf::GameObject::Create("DataManager");
  obj->SetActive(false);
  auto* dm = obj->AddComponent<DataManager>();
  dm->initialCoins = LevelSceneValues::initialCoins;
  dm->initialPlayTimes = LevelSceneValues::initialPlayTimes;
  dm->initialspinTicket = LevelSceneValues::initialspinTicket;
  dm->isTest = LevelSceneValues::isTest;
  obj->SetActive(true);
}

// Copies texts into captions each frame (the panels' fields are plain strings).
class TextBinder : public gf::Component {
 public:
  std::vector<std::pair<gf::TextCaption*, const std::string*>> binds;
  void Update() override {
    for (auto& [caption, text] : binds) caption->text = *text;
  }
};

constexpr int kPanelOrder = 50;

gf::TextCaption* PanelCaption(gf::GameObject* parent, const char* name, gf::Vec3 pos, std::string text,
                              float size = 0.4f) {
  auto* c = Caption(parent, name, pos, std::move(text), size);
  c->sortingOrder = kPanelOrder + 2;
  return c;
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

// A result panel: dimmed backdrop, card, title and its buttons; built hidden so that its opening
// runs when it is shown, never at scene load.
gf::GameObject* Panel(const char* name, const char* title, std::vector<const char*> buttons) {
  auto* o = gf::GameObject::Create(name);
  o->SetActive(false);
  o->localPosition = {0, 0, -5};
  Box(o, "Backdrop", {0, 0, 0}, {40, 40}, {0, 0, 0, 0.55f}, kPanelOrder);
  Box(o, "Card", {0, 0, -0.1f}, {6, 7.5f}, gf::Color::Rgba8(58, 40, 110), kPanelOrder + 1);
  PanelCaption(o, "Title", {0, 3, -0.2f}, title, 0.6f);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const float x = (static_cast<float>(i) - (static_cast<float>(buttons.size()) - 1) / 2) * 1.9f;
    auto* b = Box(o, buttons[i], {x, -3, -0.2f}, {1.7f, 0.8f}, gf::Color::Rgba8(240, 170, 40), kPanelOrder + 1);
    b->AddComponent<gf::TouchArea2D>()->size = {1.7f, 0.8f};
    PanelCaption(b, "Label", {0, 0, -0.1f}, buttons[i], 0.3f);
  }
  return o;
}

// Presses on the result panels' buttons.
class PanelClicks : public gf::Component {
 public:
  WinUI* win = nullptr;
  LoseUI* lose = nullptr;
  PauseUI* pause = nullptr;
  void Update() override {
    if (!gf::Input::GetMouseButtonUp()) return;
    gf::TouchArea2D* hit = gf::TouchArea2D::HitTest(gf::Input::mousePosition());
    if (!hit || !hit->gameObject()->parent()) return;
    const std::string& b = hit->gameObject()->name;
    gf::GameObject* panel = hit->gameObject()->parent();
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

void BuildPlayPart() {
  FixScreensizePlayScene();
  AddWallet();
  AddBackgroundEffects();
  gf::GameObject::Create("EffectTimer")->AddComponent<EffectTimer>();

  auto* top = gf::GameObject::Create("TopPanel");
  top->localPosition = {0, 6, -2};
  top->SetActive(false);
  auto* menu = top->AddComponent<Menu>();
  menu->timeForEndless = LevelSceneValues::timeForEndless;

  auto* gems = gf::GameObject::Create("Gems", top);
  auto* view = top->AddComponent<TopPanelView>();
  view->menu = menu;
  view->clock = Caption(top, "TimeShow", {1.8f, 0, 0}, "");
  view->info = Caption(top, "InforTxt", {1.8f, 0.5f, 0}, "", 0.3f);
  view->level = Caption(top, "LvTxt", {-2.2f, 0.5f, 0}, "", 0.3f);
  view->gems = Caption(gems, "CoinInMain", {-2.2f, 0, 0}, "");
  view->tip = Caption(top, "InfortutTxt", {0, -1, 0}, "", 0.3f);

  auto* boosters = gf::GameObject::Create("BoosterPanel", top);
  boosters->localPosition = {0, -13, 0};
  for (int j = 0; j < Menu::kBoosters; ++j) {
    menu->prices[j] = kPrices[j];
    auto* b = gf::GameObject::Create("Booster" + std::to_string(j), boosters);
    b->localPosition = {-3.f + static_cast<float>(j), 0, 0};
    b->AddComponent<gf::TouchArea2D>()->size = {0.9f, 0.9f};
    Caption(b, "Price", {0, -0.5f, 0}, kPrices[j], 0.25f);
    if (j == 0) menu->Swapobj = b;
  }

  auto* win = Panel("WinUI", "LEVEL COMPLETE", {"Home", "Restart", "Next"});
  auto* winUi = win->AddComponent<WinUI>();
  winUi->gems = gems;
  for (int i = 0; i < 3; ++i) {
    const float x = static_cast<float>(i - 1) * 1.5f;
    Box(win, "StarSlot", {x, 1.8f, -0.2f}, {0.9f, 0.9f}, gf::Color::Rgba8(30, 20, 60), kPanelOrder + 2, true);
    auto* star = Box(win, "Star", {x, 1.8f, -0.3f}, {0.8f, 0.8f}, gf::Color::Rgba8(255, 215, 60), kPanelOrder + 3, true);
    star->SetActive(false);
    winUi->starObjs[i] = star;
  }
  auto* winText = win->AddComponent<TextBinder>();
  winText->binds = {{PanelCaption(win, "Score", {0, 0.6f, -0.2f}, ""), &winUi->scoreTxt},
                    {PanelCaption(win, "TimeBonus", {0, -0.1f, -0.2f}, "", 0.3f), &winUi->timeBonusTxt},
                    {PanelCaption(win, "HiScore", {0, -0.8f, -0.2f}, "", 0.3f), &winUi->hiScoreTxt},
                    {PanelCaption(win, "Gems", {0, -1.6f, -0.2f}, ""), &winUi->CoinsRewardtxt}};

  auto* lose = Panel("LoseUI", "TIME UP", {"Home", "Restart"});
  auto* loseUi = lose->AddComponent<LoseUI>();
  loseUi->gems = gems;
  auto* loseText = lose->AddComponent<TextBinder>();
  loseText->binds = {{PanelCaption(lose, "Score", {0, 1, -0.2f}, ""), &loseUi->scoreTxt},
                     {PanelCaption(lose, "HiScore", {0, 0, -0.2f}, "", 0.3f), &loseUi->hiScoreTxt}};

  auto* pause = Panel("PauseUI", "PAUSED", {"Home", "Restart", "Resume"});
  auto* pauseUi = pause->AddComponent<PauseUI>();
  pauseUi->gems = gems;
  pauseUi->RestartBtn = pause->FindChild("Restart");
  auto* pauseText = pause->AddComponent<TextBinder>();
  pauseText->binds = {{PanelCaption(pause, "Gems", {0, 0.5f, -0.2f}, "", 0.35f), &menu->_coinInPaused}};

  // Buttons on the panels: a released press on one runs its handler.
  auto* clicks = top->AddComponent<PanelClicks>();
  clicks->win = winUi;
  clicks->lose = loseUi;
  clicks->pause = pauseUi;
  menu->WinUIObj = win;
  menu->LoseUIObj = lose;
  menu->PauseUIObj = pause;
  top->SetActive(true);
}

// Taps on the selection scenes: a release on the object pressed, and the back key.
class SelectTouch : public gf::Component {
 public:
  std::function<void(gf::GameObject*)> onTap;
  std::function<void(int)> onSwipe;  // -1 left, +1 right
  const char* backScene = GlobalConsts::SCENE_HOME;

  void Update() override {
    using gf::Input;
    if (Input::GetMouseButtonDown()) pressX_ = Input::mousePosition().x, moved_ = false;
    if (Input::GetMouseButton() && std::abs(Input::mousePosition().x - pressX_) > 20 && !moved_) {
      moved_ = true;
      if (onSwipe) onSwipe(Input::mousePosition().x < pressX_ ? -1 : 1);
    }
    if (Input::GetMouseButtonUp() && !moved_) {
      if (auto* hit = gf::TouchArea2D::HitTest(Input::mousePosition()))
        if (onTap) onTap(hit->gameObject());
    }
    if (Input::GetKeyDown(gf::Key::Escape) && gf::World::Get().HasScene(backScene))
      gf::World::Get().LoadScene(backScene);
  }

 private:
  float pressX_ = 0;
  bool moved_ = false;
};

class LevelStarter : public gf::Component {
 public:
  gf::Routine Start(Player map) {
    co_await gf::Seconds(0.15f);
    MapLoader::MapPlayer = map;
    MapLoader::Mode = 1;
    co_await gf::Seconds(2);
    gf::World::Get().LoadScene(GlobalConsts::SCENE_PLAY);
  }
};

void AddCamera() {
  if (gf::Camera::main) return;
  gf::GameObject::Create("Main Camera")->AddComponent<gf::Camera>()->orthographicSize = 5;
}

void BuildWorldSelect() {
  gf::Time::timeScale = 1;
  AddWallet();
  AddCamera();
  auto* holder = gf::GameObject::Create("DataLoader");
  holder->SetActive(false);
  auto* loader = holder->AddComponent<DataLoader>();
  auto* strip = gf::GameObject::Create("Worlds");
  for (int w = 0; w < 3; ++w) {
    auto* b = gf::GameObject::Create("World" + std::to_string(w + 1), strip);
    b->localPosition = {0, 2.5f - 2.5f * static_cast<float>(w), 0};
    b->AddComponent<gf::TouchArea2D>()->size = {4, 2};
    b->AddComponent<gf::SpriteRenderer>()->sprite = "world" + std::to_string(w + 1);
    auto* lock = gf::GameObject::Create("Lock", b);
    lock->AddComponent<gf::SpriteRenderer>()->sprite = "lock";
    Caption(b, "Caption", {0, -0.6f, -0.1f}, "");
    loader->worlds[w] = b;
  }
  auto* touch = holder->AddComponent<SelectTouch>();
  touch->onTap = [](gf::GameObject* hit) {
    const std::string& n = hit->name;
    if (n != "World1" && n != "World2" && n != "World3") return;
    const int world = n.back() - '0';
    LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
    gf::PlayerPrefs::SetInt("worldplayinga", world);
    WorldData::world = world - 1;
    gf::World::Get().LoadScene(GlobalConsts::SCENE_MAP_SELECT);
  };
  holder->SetActive(true);
}

void BuildMapSelect() {
  gf::Time::timeScale = 1;
  AddWallet();
  AddCamera();
  if (static_cast<int>(DataLoader::DataPlayer.size()) < 297) DataLoader::LoadProgress();
  auto* holder = gf::GameObject::Create("WorldData");
  holder->SetActive(false);
  auto* data = holder->AddComponent<WorldData>();
  const std::string pageKey = "WORLD" + std::to_string(WorldData::world + 1) + "GROUPMAP";
  int page = std::clamp(gf::PlayerPrefs::GetInt(pageKey, 0), 0, 4);
  auto* strip = gf::GameObject::Create("Pages");
  strip->localPosition = {-5.5f * static_cast<float>(page), 0.09f, -1};
  for (int i = 0; i < 5; ++i) {
    data->groupparent[i] = gf::GameObject::Create("Group" + std::to_string(i + 1), strip);
    data->groupparent[i]->localPosition = {5.5f * static_cast<float>(i) - 0.5f, 2.3f, 0};
  }
  data->levelButton = gf::MakePrefab("level1", [](gf::GameObject* b) {
    b->AddComponent<gf::SpriteRenderer>()->size = {0.9f, 0.9f};
    b->AddComponent<gf::TouchArea2D>()->size = {0.9f, 0.9f};
    auto* star = gf::GameObject::Create("star", b);
    star->localPosition = {0, -0.35f, -0.05f};
    star->AddComponent<gf::SpriteRenderer>()->size = {0.7f, 0.25f};
    Caption(b, "Number", {0, 0.05f, -0.1f}, "", 0.35f);
    b->AddComponent<level>();
  });
  auto* touch = holder->AddComponent<SelectTouch>();
  touch->backScene = GlobalConsts::SCENE_WORD_SELECT;
  auto* starter = holder->AddComponent<LevelStarter>();
  touch->onTap = [starter](gf::GameObject* hit) {
    if (hit->name.find("level1") == std::string::npos) return;
    auto* lb = hit->GetComponent<level>();
    if (!lb || !lb->map.UnLocked) return;
    LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
    lb->animating = true;
    starter->StartCoroutine(starter->Start(lb->map));
  };
  touch->onSwipe = [strip, pageKey](int dir) {
    int p = std::clamp(gf::PlayerPrefs::GetInt(pageKey, 0) - dir, 0, 4);
    gf::PlayerPrefs::SetInt(pageKey, p);
    strip->localPosition.x = -5.5f * static_cast<float>(p);
  };
  holder->SetActive(true);
}

}  // namespace

void RegisterLevelScenes() {
  auto& world = gf::World::Get();
  world.ExtendScene(GlobalConsts::SCENE_PLAY, BuildPlayPart);
  world.RegisterScene(GlobalConsts::SCENE_WORD_SELECT, BuildWorldSelect);
  world.RegisterScene(GlobalConsts::SCENE_MAP_SELECT, BuildMapSelect);
}
