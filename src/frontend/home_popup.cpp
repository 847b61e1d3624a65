/*
 * Runs the home screen's shop, side buttons and decoration, and answers the sound and
 * advertisement events of its animations. Button handlers play a sound and then open a panel or
 * pass the request to the services facade, some after a short wait in a coroutine. The shop's
 * widgets may be built after Start, so the balance and scale are applied by whichever of Start and
 * ShopBuilt comes later. The static buyIAP and isWatchAds flags outlive a panel, so Start clears
 * them.
 */
#include "frontend/home_popup.hpp"

#include <cmath>

#include "board/map_loader.hpp"
#include "engine/animator.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/all_services_controls.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/settings_panel.hpp"
#include "frontend/sound_controller.hpp"
#include "level/late_parts.hpp"
#include "level/menu.hpp"
#include "level/nortify_panel.hpp"
#include "platform/services/mobile_services.hpp"
#include "platform/system/system_services.hpp"
#include "progress/data_manager.hpp"
#include "util/debug_log.hpp"
#include "util/number_text.hpp"

namespace {

int Gems() { return DataManager::Instance ? DataManager::Instance->Coins() : 0; }
AllServicesControls* Facade() { return AllServicesControls::Instance; }

// A null animator is skipped, so callers can pass their fields unchecked.
void Trigger(gf::Animator* a, const char* trigger, bool rewind = false) {
  if (!a) return;
  if (rewind) a->Rewind();
  a->SetTrigger(trigger);
}

}  // namespace

// Instance can outlast its panel, so the weak object reference is tested before the pointer is
// handed out.
HomePopup* HomePopup::Live() {
  return instanceObject && !instanceObject->destroyed() ? Instance : nullptr;
}

void HomePopup::Start() {
  // A live panel keeps its place when a second one starts; after its object is destroyed, the next
  // panel to start takes over.
  if (!Live()) {
    Instance = this;
    instanceObject = gameObject();
  }
  click = false;
  buyIAP = 0;
  isWatchAds = 0;
  if (_coinTxtShop) _coinTxtShop->text = FormatN0(Gems());
  StartCoroutine(DecoLater());
  FixHomeScreensize();
}

gf::Routine HomePopup::DecoLater() {
  co_await gf::Seconds(1);
  ShowBlur();
  ShowDeco();
}

void HomePopup::ClickedShop() {
  // The flag stays set until ClickedCloseShop, so more taps during the delay or while the shop is
  // open do not start a second opening.
  if (isClickedShop) return;
  isClickedShop = true;
  PlayClickSound();
  StartCoroutine(OpenShopLater());
}

gf::Routine HomePopup::OpenShopLater() {
  co_await gf::Seconds(0.1);
  // This has to come before the lines below, because building the inside is what fills AdsBtn and
  // _coinTxtShop.
  if (_shopAnimator) LateParts::Ensure(_shopAnimator->gameObject());  // opened before the quiet frames got to it
  if (AdsBtn) AdsBtn->interactable = gf::services::MobileServices::Get().IsRewardedVideoReady();
  buyIAP = 1;
  if (_coinTxtShop) _coinTxtShop->text = FormatN0(Gems());
  if (_shopAnimator) {
    _shopAnimator->gameObject()->SetActive(true);
    gf::UiState::OpenPanel(_shopAnimator->gameObject());
  }
  Trigger(_shopAnimator, "On", true);
}

void HomePopup::ClickedCloseShop() {
  PlayClickSound();
  // The object stays active here; PanelAnimator's end handler switches it off when the Off clip
  // has finished.
  Trigger(_shopAnimator, "Off");
  if (_shopAnimator) gf::UiState::ClosePanel(_shopAnimator->gameObject());
  buyIAP = 0;
  isClickedShop = false;
}

void HomePopup::ClickedVideoAds() {
  PlayClickSound();
  isWatchAds = 1;
  if (Facade()) Facade()->ShowRewardedAds();
}

// buyIAP is raised before the facade is called, so a callback made during the call already sees
// it. The other purchase handlers keep the same order.
void HomePopup::IAP_Buy1_99Coins() { PlayClickSound(); buyIAP = 1; if (Facade()) Facade()->Purchase_Product_IAP99Coins(); }
void HomePopup::IAP_Buy2_219Coins() { PlayClickSound(); buyIAP = 1; if (Facade()) Facade()->Purchase_Product_IAP219Coins(); }
void HomePopup::IAP_Buy3_699Coins() { PlayClickSound(); buyIAP = 1; if (Facade()) Facade()->Purchase_Product_IAP699Coins(); }
void HomePopup::IAP_Buy4_1499Coins() { PlayClickSound(); buyIAP = 1; if (Facade()) Facade()->Purchase_Product_IAP1499Coins(); }
void HomePopup::IAP_Buy5_4999Coins() { PlayClickSound(); buyIAP = 1; if (Facade()) Facade()->Purchase_Product_IAP4999Coins(); }
void HomePopup::IAP_Buy5_20000Coins() { PlayClickSound(); buyIAP = 1; if (Facade()) Facade()->Purchase_Product_IAP20000Coins(); }
void HomePopup::IAP_Buy5_50000Coins() { PlayClickSound(); buyIAP = 1; if (Facade()) Facade()->Purchase_Product_IAP50000Coins(); }

// The link is taken by value so that the coroutine holds its own copy across the wait.
gf::Routine HomePopup::AfterReal(std::string link) {
  co_await gf::RealSeconds(0.1);
  gf::services::MobileServices::Get().OpenLink(link);
}

void HomePopup::ClickedLeaderboard() {
  PlayClickSound();
  // The lambda captures nothing because the lambda object is gone after this statement, while its
  // coroutine still has to resume after the wait.
  StartCoroutine([](HomePopup*) -> gf::Routine {
    co_await gf::Seconds(0.1);
    if (AllServicesControls::Instance) AllServicesControls::Instance->ShowLeaderboardUI();
  }(this));
}

void HomePopup::ClickedRate() {
  PlayClickSound();
  StartCoroutine([](HomePopup*) -> gf::Routine {
    co_await gf::Seconds(0.1);
    if (AllServicesControls::Instance) AllServicesControls::Instance->RateClicked();
  }(this));
}

void HomePopup::ClickedMoreGame() {
  PlayClickSound();
  StartCoroutine(AfterReal(moreGamesLink));
}

void HomePopup::ClickedChat() {
  PlayClickSound();
  StartCoroutine(AfterReal(chatLink));
}

void HomePopup::ShareBtn() {
  if (SoundController::Sound) SoundController::Sound->CameraSound();
  if (Facade()) Facade()->ShareScreenshot();
}

void HomePopup::ClickedQuit() {
  PlayClickSound();
  gf::System::Get().Quit();
}

void HomePopup::ClickedSettings() {
  PlayClickSound();
  OpenSettingsPanel();
}

void HomePopup::PlaySoundAndClose() {
  PlayClickSound();
  buyIAP = 0;
}

void HomePopup::PlaySound() { PlayClickSound(); }

void HomePopup::ShowDeco() { Trigger(_decoAni, "On", true); }
void HomePopup::HideDeco() { Trigger(_decoAni, "Off"); }
// In the home scene "off" starts the Lifted clip, so this call fades the veil away rather than
// bringing it up.
void HomePopup::ShowBlur() { Trigger(_blurAni, "off"); }
void HomePopup::BlurbgOn() { Trigger(blurbg, "on"); }
void HomePopup::BlurbgOff() { Trigger(blurbg, "off"); }

void HomePopup::UpdateTxtCoinInShop() {
  if (_coinTxtShop) _coinTxtShop->text = FormatN0(Gems());
  buyIAP = 0;
}

// The gems are added first, so the refreshed counter shows the new balance. The panel is looked up
// through Live because the home scene may have been left meanwhile; with no live panel just the
// flag is cleared.
void HomePopup::RewardAdsCallBack() {
  if (DataManager::Instance) DataManager::Instance->AddCoins(10);
  NortifyPanel::Show(AllServicesControls::ReceivedText(FormatN0(10)), true);
  if (HomePopup* home = Live()) home->UpdateTxtCoinInShop();
  else buyIAP = 0;
  DebugLog::Log("________________Callback for watched rewarded Ads");
}

long HomePopup::AspectOf(int width, int height) {
  // A zero width would divide by zero. The 0 returned here matches no case in FitFor and so takes
  // the default fit.
  if (width <= 0 || height < 0) return 0;
  // In whole numbers: a double would put 435 / 200 (217.5 exactly) just under the tie.
  const long long n = static_cast<long long>(height) * 100, q = n / width, twice = 2 * (n % width);
  // Doubling the remainder compares it with half the width without fractions. For 200 x 435, q is
  // 217 with 100 left; twice that equals the width and 217 is odd, so the result is 218.
  if (twice > width || (twice == width && q % 2 == 1)) return static_cast<long>(q + 1);
  return static_cast<long>(q);
}

HomePopup::Fit HomePopup::FitFor(long r) {
  // The match is exact, with no steps between neighbours: a ratio that is not listed takes the
  // default. A 1080 x 1920 screen gives 177 with 840 left, rounds up to 178 and gets 0.9 for the
  // panels and 1 for the shop.
  switch (r) {
    case 245: case 244: return {0.7f, 0.7f, 0.3f, 0.91f};
    case 222: return {0.73f, 0.73f, 0.73f, 0.94f};
    case 216: return {0.75f, 0.75f, 0.75f, 0.95f};
    case 217: return {0.75f, 0.75f, 0.75f, 0.96f};
    case 211: return {0.78f, 0.78f, 0.78f, 0.98f};
    case 206: case 208: return {0.78f, 0.78f, 0.78f, 1};
    case 200: return {0.8f, 0.8f, 0.8f, 1};
    case 189: return {0.85f, 0.85f, 0.85f, 1};
    case 178: return {0.9f, 0.9f, 0.9f, 1};
    case 167: case 150: case 143: case 133: return {0.95f, 0.95f, 0.95f, 1};
    default: return {0.72f, 0.72f, 0.72f, 1};
  }
}

void HomePopup::FixHomeScreensize() {
  const Fit fit = FitFor(AspectOf(gf::Screen::width, gf::Screen::height));
  if (_popupLogin2) _popupLogin2->localScale = {fit.login2, fit.login2, fit.login2};
  if (_popupLogin1) _popupLogin1->localScale = {fit.login1, fit.login1, fit.login1Z};
  // The scale is kept even while _popupShop is null, so that ShopBuilt can apply it later.
  shopFit_ = fit.shop;
  if (_popupShop) _popupShop->localScale = {fit.shop, fit.shop, fit.shop};
}

void HomePopup::ShopBuilt() {
  if (!started()) return;  // Start does it
  if (_coinTxtShop) _coinTxtShop->text = FormatN0(Gems());
  if (_popupShop) _popupShop->localScale = {shopFit_, shopFit_, shopFit_};
}

// ---- animation events ----

void LoadingEven::AAASoundButton() {
  if (!Menu::IsWin && SoundController::Sound) SoundController::Sound->ButtonMove();
}

void LoadingEven::BBBSoundButton() {
  if (MapLoader::Mode == 1 && !Menu::IsWin && !Menu::IsLose && SoundController::Sound)
    SoundController::Sound->ButtonMove();
}

void LoadingEven::AMoveui() {
  if (SoundController::Sound) SoundController::Sound->ButtonMove();
}

void LoadingEven::AAds() {
  // A count of 3 still shows nothing; 4 is the first that does.
  if (DataManager::Instance && DataManager::Instance->PlayTimes() > 3 && AllServicesControls::Instance)
    AllServicesControls::Instance->ShowInterstitials();
}

void LoadingEven::ShowADS() { StartCoroutine(InterstitialLater()); }

gf::Routine LoadingEven::InterstitialLater() {
  co_await gf::Seconds(1.5);
  if (AllServicesControls::Instance) AllServicesControls::Instance->ShowInterstitials();
}

// Names are compared exactly and an unknown one is ignored, so the event text in a clip must match
// these strings.
void LoadingEven::OnAnimationEvent(const std::string& name) {
  if (name == "AAASoundButton") AAASoundButton();
  else if (name == "BBBSoundButton") BBBSoundButton();
  else if (name == "AMoveui") AMoveui();
  else if (name == "AAds") AAds();
  else if (name == "ShowADS") ShowADS();
}
