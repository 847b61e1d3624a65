// The in-level shop: opened by a booster the player cannot pay for (or any booster while the
// game is paused), it sells gem packages through the services facade and 10 gems for a watched
// rewarded advertisement. While it is open the clocks stand still and the board takes no touch.
#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "frontend/all_services_controls.hpp"
#include "level/late_parts.hpp"
#include "level/level_links.hpp"
#include "level/menu.hpp"
#include "platform/services/mobile_services.hpp"
#include "progress/data_manager.hpp"
#include "util/number_text.hpp"

namespace {
void Click() { LevelLinks::PlaySfx(LevelLinks::Sfx::Click); }
int Balance() { return DataManager::Instance ? DataManager::Instance->Coins() : 0; }

// A package button: the purchase context is set before the facade is asked, so the gem texts
// are refreshed when the package is credited.
void Package(void (AllServicesControls::*purchase)()) {
  Click();
  Menu::buyIAP = 1;
  if (AllServicesControls* f = AllServicesControls::Instance) (f->*purchase)();
  else gf::Log::Warning("in-level shop: no services facade, the package cannot be bought");
}
}  // namespace

bool Menu::RewardedAdReady() const { return gf::services::MobileServices::Get().IsRewardedVideoReady(); }

void Menu::IAP_Buy1_99Coins() { Package(&AllServicesControls::Purchase_Product_IAP99Coins); }
void Menu::IAP_Buy2_219Coins() { Package(&AllServicesControls::Purchase_Product_IAP219Coins); }
void Menu::IAP_Buy3_699Coins() { Package(&AllServicesControls::Purchase_Product_IAP699Coins); }
void Menu::IAP_Buy4_1499Coins() { Package(&AllServicesControls::Purchase_Product_IAP1499Coins); }
void Menu::IAP_Buy5_4999Coins() { Package(&AllServicesControls::Purchase_Product_IAP4999Coins); }
void Menu::IAP_Buy5_20000Coins() { Package(&AllServicesControls::Purchase_Product_IAP20000Coins); }
void Menu::IAP_Buy5_50000Coins() { Package(&AllServicesControls::Purchase_Product_IAP50000Coins); }

void Menu::ClickedVideoAds() {
  Click();
  isWatchAds = 1;
  if (AllServicesControls* f = AllServicesControls::Instance) f->ShowRewardedAds();
}

bool Menu::shopOpen() const { return _shopAnimator && _shopAnimator->activeSelf() && shopShown_; }

void Menu::ClickedShop() {
  Click();
  LateParts::Ensure(_shopAnimator);  // opened before the quiet frames got to it
  if (AdsBtn) AdsBtn->interactable = RewardedAdReady();
  buyIAP = 1;
  _coinShop = FormatN0(Balance());
  if (!shopOpen()) {
    // Opened over the pause panel, the shop leaves the game paused when it closes.
    shopOverPause_ = PauseUIObj && PauseUIObj->activeSelf();
    runBeforeShop_ = isRun;
  }
  shopShown_ = true;
  if (_shopAnimator) {
    _shopAnimator->SetActive(true);
    if (auto* anim = _shopAnimator->GetComponent<gf::Animator>()) {
      anim->Rewind();
      anim->SetTrigger("On");
    }
    gf::UiState::OpenPanel(_shopAnimator);
  }
  LevelLinks::SetInputLock(true);
  isRun = false;
  LevelLinks::SetTouchPaused(true);
}

void Menu::ClickedCloseShop() {
  Click();
  const bool pausedUnder = shopOverPause_ && PauseUIObj && PauseUIObj->activeSelf();
  LevelLinks::SetInputLock(pausedUnder);
  LevelLinks::SetTouchPaused(pausedUnder);
  // The clock goes back to what it did before the shop opened (still during a level's opening,
  // stopped for good once the level has ended).
  isRun = runBeforeShop_ && !(IsWin || IsLose);
  shopShown_ = false;
  if (_shopAnimator) {
    if (auto* anim = _shopAnimator->GetComponent<gf::Animator>()) anim->SetTrigger("Off");
    else _shopAnimator->SetActive(false);
    gf::UiState::ClosePanel(_shopAnimator);
  }
  buyIAP = 0;
}

void Menu::RewardAdsCallBack() {
  LevelLinks::PlaySfx(LevelLinks::Sfx::Success);
  if (DataManager::Instance) DataManager::Instance->AddCoins(10);
  UpdateCoinsTextInMain();
}
