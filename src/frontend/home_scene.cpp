/*
 * Builds the home screen as a tree of widgets and holds the components that run it. BuildHomeScene
 * creates the background, the popup panel, the top bar, the two mode buttons and the side row, and
 * stores the parts HomePopup needs in its fields, so that its Start finds them. The shop is made
 * as a hidden shell whose inside is built later and then reported through ShopBuilt. Menumove
 * handles leaving: a tap shows the loading panel, waits, and then loads the arcade scene or calls
 * the classic hook, returning to the home screen if neither is available.
 */
#include "frontend/home_scene.hpp"

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/tween.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/all_services_controls.hpp"
#include "frontend/home_popup.hpp"
#include "frontend/loading_scene.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "level/how_to_play.hpp"
#include "level/late_parts.hpp"
#include "level/nortify_panel.hpp"
#include "progress/data_manager.hpp"
#include "util/global_consts.hpp"
#include "util/number_text.hpp"

using gf::ui::Anchor;

void PlayClickSound() {
  if (SoundController::Sound) SoundController::Sound->ClickSound();
}

// The time scale is one shared value, so a speed left by an earlier scene would otherwise carry
// over to this one.
void Home::Awake() { gf::Time::timeScale = 1.f; }

void Home::Start() {
  if (MusicController::Music) MusicController::Music->BG_menu();
}

void Menumove::Awake() {
  // The holder's first child is the panel LeaveFor falls back on when ::LoadingPanel has no
  // instance. An empty holder gives null, and with no holder the field is left as it was.
  if (gf::GameObject* holder = gf::GameObject::FindWithTag("LoadingPanel"))
    LoadingPanel = holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
  if (LoadingPanel && LoadingPanel->activeSelf()) LoadingPanel->SetActive(false);
  StartCoroutine(InitServicesLater());
}

gf::Routine Menumove::InitServicesLater() {
  co_await gf::Seconds(1);
  // The hook is optional and is read after the wait, so it can still be set during the first
  // second.
  if (onInitServices) onInitServices();
}

void Menumove::LoadArcadeScene() {
  if (leaving_) return;  // one tap is enough; a second must not load twice
  PlayClickSound();
  StartCoroutine(LeaveFor(true));
}

void Menumove::LoadClassicScene() {
  if (leaving_) return;
  PlayClickSound();
  // The arcade way out has no such call: it leads to the world selection, whose own start asks for
  // the banner again.
  if (AllServicesControls::Instance) AllServicesControls::Instance->HideBanner();
  StartCoroutine(LeaveFor(false));
}

gf::Routine Menumove::LeaveFor(bool arcade) {
  // The flag is raised before the wait and lowered only when there was nowhere to go, so both mode
  // buttons ignore taps on the way out and work again after a failed try.
  leaving_ = true;
  // The leading :: is needed, since inside Menumove the plain name LoadingPanel means the member
  // object and not the class.
  if (::LoadingPanel::Instance) ::LoadingPanel::Instance->Show();
  else if (LoadingPanel) LoadingPanel->SetActive(true);
  co_await gf::Seconds(leaveDelay);
  auto& world = gf::World::Get();
  if (arcade) {
    // A successful exit returns with the loading panel still up and leaving_ still set. The two
    // warning branches fall through to the reset at the end.
    if (world.HasScene(GlobalConsts::SCENE_WORD_SELECT)) {
      world.LoadScene(GlobalConsts::SCENE_WORD_SELECT);
      co_return;
    }
    gf::Log::Warning("Arcade: there is no scene named 'WorldSelect'");
  } else if (onClassic) {
    onClassic();
    co_return;
  } else {
    gf::Log::Warning("Classic: no Classic game is wired into this build");
  }
  // Nowhere to go: stay on the home screen.
  if (::LoadingPanel::Instance) ::LoadingPanel::Instance->Hide();
  else if (LoadingPanel) LoadingPanel->SetActive(false);
  leaving_ = false;
}

namespace {

// A mode button, a wide pill with its lettering drawn in; it pops in when the screen opens.
gf::ui::Button* ModeButton(gf::GameObject* parent, const char* name, const char* sprite, float y, float delay) {
  gf::GameObject* o = gf::GameObject::Create(name, parent);
  auto* b = o->AddComponent<gf::ui::Button>(sprite);
  b->Place(Anchor::Center, {0, y}, {720, 256});
  auto* anim = o->AddComponent<gf::Animator>();
  anim->AddState(gf::AnimationClip("Hidden").Scale(0, {0, 0, 1}));
  // The two zero keys keep the button invisible until its delay has passed. Arcade, with 0.2,
  // grows from 0.2 to 0.65 seconds; Classic, with 0.35, grows from 0.35 to 0.8. The sound event
  // falls on the moment the growth begins.
  anim->AddState(gf::AnimationClip("On")
                     .Scale(0, {0, 0, 1})
                     .Scale(delay, {0, 0, 1})
                     .Scale(delay + 0.45f, {1, 1, 1}, gf::Ease::OutBack)
                     .Event(delay, "AMoveui"));
  anim->AddTrigger("On", "On");
  // These buttons play the move sound themselves, so they do not depend on the panel's LoadingEven
  // component as the side buttons do.
  anim->onEvent = [](const std::string& e) {
    if (e == "AMoveui" && SoundController::Sound) SoundController::Sound->ButtonMove();
  };
  anim->Rewind();
  anim->SetTrigger("On");
  return b;
}

// The wallet's balance on the home screen itself, kept current each frame it changes.
class HomeGemCounter : public gf::Component {
 public:
  gf::ui::Text* text = nullptr;
  void Update() override {
    const int gems = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    // Formatting and assigning the text is skipped while the balance stands still; the empty test
    // makes sure a blank label is filled even then.
    if (gems == shown_ && !text->text.empty()) return;
    shown_ = gems;
    text->text = FormatN0(gems);
  }

 private:
  // No balance has been shown yet, so a wallet of 0 also counts as a change on the first Update.
  int shown_ = -1;
};

gf::ui::Button* SideButton(gf::GameObject* parent, const char* name, const char* sprite, Anchor a, gf::Vec2 at,
                           float size = 150) {
  auto* b = gf::GameObject::Create(name, parent)->AddComponent<gf::ui::Button>(sprite);
  b->Place(a, at, {size, size});
  return b;
}

gf::ui::Text* Label(gf::GameObject* parent, const std::string& name, const std::string& text, Anchor a, gf::Vec2 at,
                    gf::Vec2 size, float fontSize) {
  auto* t = gf::GameObject::Create(name, parent)->AddComponent<gf::ui::Text>(text, fontSize);
  t->Place(a, at, size);
  // A label can lie on top of a button, as the price does on its pill, and must not catch the tap
  // meant for the button.
  t->raycastTarget = false;
  return t;
}

// Opens and closes with a scale on the real clock, so it also moves while an advertisement
// holds the game clock.
gf::Animator* PanelAnimator(gf::GameObject* o, const std::string& cardPath) {
  auto* anim = o->AddComponent<gf::Animator>();
  anim->useRealTime = true;
  // The clips scale the child at cardPath and not the panel itself, so the dimmed backdrop keeps
  // its full size while the card grows and shrinks.
  anim->AddState(gf::AnimationClip("Closed").Scale(0, {0, 0, 1}, gf::Ease::Linear, cardPath));
  anim->AddState(gf::AnimationClip("On")
                     .Scale(0, {0.3f, 0.3f, 1}, gf::Ease::Linear, cardPath)
                     .Scale(0.3f, {1, 1, 1}, gf::Ease::OutBack, cardPath));
  anim->AddState(gf::AnimationClip("Off")
                     .Scale(0, {1, 1, 1}, gf::Ease::Linear, cardPath)
                     .Scale(0.2f, {0, 0, 1}, gf::Ease::InBack, cardPath));
  anim->AddTrigger("On", "On");
  anim->AddTrigger("Off", "Off", "On");
  // Hiding waits for the end of the Off clip; switching the object off at the tap would cut the
  // 0.2 second shrink short.
  anim->onClipEnd = [o](const std::string& clip) {
    if (clip == "Off") o->SetActive(false);
  };
  return anim;
}

void BuildShopInside(gf::GameObject* shop, HomePopup* popup);

// The gem shop: the seven packages with their gems and price labels, the advertisement button
// and the shop's own gem count. Built hidden; its inside in the quiet frames after the screen's
// first, or when it opens sooner.
LateParts* BuildShop(gf::GameObject* root, HomePopup* popup) {
  gf::GameObject* shop = gf::GameObject::Create("ShopPanel", root);
  auto* dim = shop->AddComponent<gf::ui::Image>();
  dim->Place(Anchor::Stretch, {0, 0}, {0, 0});
  dim->color = {0.03f, 0.02f, 0.08f, 0.7f};
  LateParts* late = LateParts::AddInPlace(shop);
  // Until this has run, the popup's shop fields are null, which is why HomePopup tests them before
  // use. The lambda holds plain pointers to the shop and the popup, so both must still exist when
  // it is called.
  late->SetBuild([shop, popup] { BuildShopInside(shop, popup); });
  // The card does not exist yet and is named by its path, so the object names "Fit" and "Card" in
  // BuildShopInside must stay as they are here.
  popup->_shopAnimator = PanelAnimator(shop, "Fit/Card");
  shop->SetActive(false);
  return late;
}

void BuildShopInside(gf::GameObject* shop, HomePopup* popup) {
  // Two objects carry the two scales: the screen fit is set on Fit and the opening animation runs
  // on Card inside it. On a single object each would overwrite the other.
  gf::GameObject* scaler = gf::GameObject::Create("Fit", shop);
  scaler->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  auto* card = gf::GameObject::Create("Card", scaler)->AddComponent<gf::ui::Image>("art/panels/shop");
  card->Place(Anchor::Center, {0, 0}, {1000, 1640});
  gf::GameObject* c = card->gameObject();
  Label(c, "Title", "GEM SHOP", Anchor::Top, {0, -70}, {700, 110}, 70)->face = gf::FontFace::Title;
  auto* gemIcon = gf::GameObject::Create("GemIcon", c)->AddComponent<gf::ui::Image>("art/icons/gem");
  gemIcon->Place(Anchor::Top, {-130, -215}, {90, 90});
  gemIcon->raycastTarget = false;
  // The "0" is a placeholder; ShopBuilt writes the balance if Start has already run, and otherwise
  // Start does.
  popup->_coinTxtShop = Label(c, "Gems", "0", Anchor::Top, {60, -215}, {300, 90}, 60);
  popup->_coinTxtShop->align = gf::TextAlign::Left;

  using Op = void (HomePopup::*)();
  struct Pack {
    const char* op;
    Op fn;
  };
  // The order must follow the products' index values, because packs[i] supplies the handler for
  // the slot that rows[i] fills with its amount and price.
  const Pack packs[7] = {{"IAP_Buy1_99Coins", &HomePopup::IAP_Buy1_99Coins},
                         {"IAP_Buy2_219Coins", &HomePopup::IAP_Buy2_219Coins},
                         {"IAP_Buy3_699Coins", &HomePopup::IAP_Buy3_699Coins},
                         {"IAP_Buy4_1499Coins", &HomePopup::IAP_Buy4_1499Coins},
                         {"IAP_Buy5_4999Coins", &HomePopup::IAP_Buy5_4999Coins},
                         {"IAP_Buy5_20000Coins", &HomePopup::IAP_Buy5_20000Coins},
                         {"IAP_Buy5_50000Coins", &HomePopup::IAP_Buy5_50000Coins}};
  // The rows are placed by each product's own index, so the order of the dictionary does not
  // matter. The indices 0 to 6 must each occur once, since the loop below dereferences all seven
  // rows.
  std::vector<const AllServicesControls::ProductData*> rows(7);
  for (const auto& [id, p] : AllServicesControls::_productDataDict) rows[static_cast<size_t>(p.index)] = &p;
  for (int i = 0; i < 8; ++i) {
    // Slots fill two columns from the top, left before right. Slot 5 is odd, so x is 225; 5 / 2 is
    // 2 in whole numbers, so y is 420 - 600 = -180, and the slot is placed at -220.
    const float x = i % 2 == 0 ? -225.f : 225.f;
    const float y = 420.f - static_cast<float>(i / 2) * 300.f;
    auto* slot = gf::GameObject::Create("Pack" + std::to_string(i), c)->AddComponent<gf::ui::Image>("art/ui/shop_slot");
    slot->Place(Anchor::Center, {x, y - 40}, {420, 280});
    slot->raycastTarget = false;
    gf::GameObject* s = slot->gameObject();
    if (i == 7) {
      // The eighth slot: gems for watching the sponsor break.
      auto* icon = gf::GameObject::Create("Icon", s)->AddComponent<gf::ui::Image>("art/buttons/video_ad");
      icon->Place(Anchor::Center, {-110, 30}, {150, 150});
      icon->raycastTarget = false;
      // This text is fixed and has to agree with the 10 gems that HomePopup::RewardAdsCallBack
      // adds.
      Label(s, "Amount", "+10", Anchor::Center, {80, 40}, {200, 80}, 56)->face = gf::FontFace::Title;
      auto* ads = gf::GameObject::Create("AdsBtn", s)->AddComponent<gf::ui::Button>("art/ui/price_pill");
      ads->Place(Anchor::Center, {0, -80}, {300, 90});
      ads->label = "WATCH";
      ads->labelSize = 44;
      ads->Bind("ClickedVideoAds", [popup] { popup->ClickedVideoAds(); });
      popup->AdsBtn = ads;
      // The slot ends here because rows and packs have just seven entries, so index 7 must not
      // reach the code below.
      continue;
    }
    const auto& p = *rows[static_cast<size_t>(i)];
    auto* icon = gf::GameObject::Create("Icon", s)->AddComponent<gf::ui::Image>("art/icons/gem_pack_" + std::to_string(i));
    icon->Place(Anchor::Center, {-110, 30}, {160, 160});
    icon->raycastTarget = false;
    Label(s, "Amount", FormatN0(p.coinCount), Anchor::Center, {80, 40}, {220, 80}, 52)->face = gf::FontFace::Title;
    auto* buy = gf::GameObject::Create("Buy", s)->AddComponent<gf::ui::Button>("art/ui/price_pill");
    buy->Place(Anchor::Center, {0, -80}, {300, 90});
    // The member pointer is copied into the lambda, because the packs array is local and gone by
    // the time the button is tapped.
    buy->Bind(packs[i].op, [popup, fn = packs[i].fn] { (popup->*fn)(); });
    auto* price = Label(buy->gameObject(), "Price", "$" + std::to_string(static_cast<int>(p.amount)), Anchor::Stretch,
                        {0, 0}, {0, 0}, 50);
    popup->prices.push_back(price);
  }
  auto* close = gf::GameObject::Create("Close", c)->AddComponent<gf::ui::Button>("art/buttons/close");
  close->Place(Anchor::TopRight, {-70, -70}, {140, 140});
  close->Bind("ClickedCloseShop", [popup] { popup->ClickedCloseShop(); });
  // The scaler must be stored before ShopBuilt is called, which sets its scale. In the other order
  // a shop built after Start would miss the screen fit.
  popup->_popupShop = scaler;
  popup->ShopBuilt();
}

}  // namespace

void BuildHomeScene() {
  CreateLoadingPanel();
  gf::GameObject* root = gf::GameObject::Create("Home");
  root->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  root->AddComponent<Home>();

  auto* bg = gf::GameObject::Create("Background", root)->AddComponent<gf::ui::Image>("art/backgrounds/home");
  bg->Place(Anchor::Stretch, {0, 0}, {0, 0});
  // Covers any window in its own portrait shape: the moon stays round in a wide window.
  bg->envelopeAspect = true;
  bg->aspect = {540, 960};
  bg->raycastTarget = false;
  // A dusk veil that lifts when the screen has settled.
  auto* veil = gf::GameObject::Create("Blur", root)->AddComponent<gf::ui::Image>();
  veil->Place(Anchor::Stretch, {0, 0}, {0, 0});
  veil->color = {0.03f, 0.02f, 0.1f, 0.45f};
  veil->raycastTarget = false;
  auto* blurAni = veil->gameObject()->AddComponent<gf::Animator>();
  blurAni->AddState(gf::AnimationClip("Veiled").Opacity(0, 1));
  // The fade begins at the full opacity that Veiled holds, so it starts without a jump.
  // HomePopup::DecoLater sends "off" one second after the popup's Start.
  blurAni->AddState(gf::AnimationClip("Lifted").Opacity(0, 1).Opacity(0.8f, 0));
  blurAni->AddTrigger("off", "Lifted");

  gf::GameObject* panel = gf::GameObject::Create("HomePopup", root);
  panel->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  // The button handlers below keep this plain pointer; their buttons are placed under the same
  // panel that carries the popup.
  auto* popup = panel->AddComponent<HomePopup>();
  popup->_blurAni = blurAni;
  auto* anims = panel->AddComponent<LoadingEven>();

  // The same logo as the loading screen, so the hand-over does not jump; it takes one breath
  // when the screen has settled (once: a still screen is not redrawn).
  auto* title = gf::GameObject::Create("Title", panel)->AddComponent<gf::ui::Image>("art/ui/logo");
  title->Place(Anchor::Center, {0, 360}, {800, 260});
  title->raycastTarget = false;
  auto* deco = title->gameObject()->AddComponent<gf::Animator>();
  deco->AddState(gf::AnimationClip("Still").Scale(0, {1, 1, 1}));
  // Both ends are at scale 1, the same as Still, so the breath joins the resting logo without a
  // jump; its peak is 4 percent larger, at 1.2 seconds.
  deco->AddState(gf::AnimationClip("On")
                     .Scale(0, {1, 1, 1})
                     .Scale(1.2f, {1.04f, 1.04f, 1}, gf::Ease::InOutSine)
                     .Scale(2.4f, {1, 1, 1}, gf::Ease::InOutSine));
  deco->AddTrigger("On", "On");
  deco->AddTrigger("Off", "Still");
  popup->_decoAni = deco;

  // The wallet, the shop and the settings along the top.
  gf::GameObject* top = gf::GameObject::Create("TopBar", panel);
  top->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  auto* plate = gf::GameObject::Create("GemPlate", top)->AddComponent<gf::ui::Image>("art/ui/gem_plate");
  plate->Place(Anchor::TopLeft, {230, -100}, {380, 120});
  plate->raycastTarget = false;
  auto* gemIcon = gf::GameObject::Create("GemIcon", plate->gameObject())->AddComponent<gf::ui::Image>("art/icons/gem");
  gemIcon->Place(Anchor::Left, {60, 0}, {100, 100});
  gemIcon->raycastTarget = false;
  // The text is left empty on purpose of the counter, whose first Update finds it blank and writes
  // the balance.
  auto* gems = Label(plate->gameObject(), "HomeGems", "", Anchor::Stretch, {50, 0}, {-130, 0}, 56);
  gems->face = gf::FontFace::Title;
  top->AddComponent<HomeGemCounter>()->text = gems;
  SideButton(top, "Shop", "art/buttons/shop", Anchor::TopLeft, {520, -100}, 140)
      ->Bind("ClickedShop", [popup] { popup->ClickedShop(); });
  SideButton(top, "Settings", "art/buttons/settings", Anchor::TopRight, {-100, -100}, 140)
      ->Bind("ClickedSettings", [popup] { popup->ClickedSettings(); });
  SideButton(top, "Help", "art/buttons/help", Anchor::TopRight, {-260, -100}, 140)->Bind("ClickedHelp", [] {
    PlayClickSound();
    HowToPlay::Open();
  });

  gf::GameObject* menu = gf::GameObject::Create("Menu", panel);
  menu->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  auto* move = menu->AddComponent<Menumove>();
  ModeButton(menu, "Arcade", "art/buttons/arcade", -120, 0.2f)->Bind("LoadArcadeScene", [move] { move->LoadArcadeScene(); });
  ModeButton(menu, "Classic", "art/buttons/classic", -420, 0.35f)->Bind("LoadClassicScene", [move] { move->LoadClassicScene(); });

  // The side buttons in one row along the bottom.
  gf::GameObject* side = gf::GameObject::Create("SideButtons", panel);
  side->AddComponent<gf::ui::Widget>()->Place(Anchor::Bottom, {0, 150}, {1020, 170});
  struct Side {
    const char* name;
    const char* sprite;
    const char* op;
    void (HomePopup::*fn)();
  };
  const Side sides[6] = {{"Leaderboard", "art/buttons/leaderboard", "ClickedLeaderboard", &HomePopup::ClickedLeaderboard},
                         {"Rate", "art/buttons/rate", "ClickedRate", &HomePopup::ClickedRate},
                         {"MoreGames", "art/buttons/more_games", "ClickedMoreGame", &HomePopup::ClickedMoreGame},
                         {"Chat", "art/buttons/chat", "ClickedChat", &HomePopup::ClickedChat},
                         {"Share", "art/buttons/share", "ShareBtn", &HomePopup::ShareBtn},
                         {"Quit", "art/buttons/quit", "ClickedQuit", &HomePopup::ClickedQuit}};
  for (int i = 0; i < 6; ++i) {
    // The centres run from -425 to 425 in steps of 170, evenly about the middle of the row. Six
    // steps make up its width of 1020 and leave 20 between buttons 150 wide.
    auto* b = SideButton(side, sides[i].name, sides[i].sprite, Anchor::Center, {-425.f + 170.f * i, 0}, 150);
    b->Bind(sides[i].op, [popup, fn = sides[i].fn] { (popup->*fn)(); });
    auto* anim = b->gameObject()->AddComponent<gf::Animator>();
    // Each button starts 0.06 seconds after the one to its left: the first at 0.5, the last at
    // 0.8, which is full size at 1.15.
    const float delay = 0.5f + 0.06f * static_cast<float>(i);
    anim->AddState(gf::AnimationClip("On")
                       .Scale(0, {0, 0, 1})
                       .Scale(delay, {0, 0, 1})
                       .Scale(delay + 0.35f, {1, 1, 1}, gf::Ease::OutBack)
                       .Event(delay, "AMoveui"));
    // The event goes to the panel's LoadingEven, which finds the handler by name, so one component
    // serves all six buttons.
    anim->onEvent = [anims](const std::string& e) { anims->OnAnimationEvent(e); };
  }
  // FixHomeScreensize scales these two groups from HomePopup::Start and skips a null one, so they
  // have to be set before Start runs.
  popup->_popupLogin2 = menu;
  popup->_popupLogin1 = side;

  LateParts* shop = BuildShop(panel, popup);
  NortifyPanel::Create(panel);
  // Without this entry the shop's inside would be left until the first opening, where
  // OpenShopLater asks for it.
  root->AddComponent<LatePartsBuilder>()->Add(shop);
}
