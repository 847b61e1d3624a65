/*
 * Connects the game to the mobile services layer for advertisements, leaderboards, the daily
 * notification, sharing and rating, and sells the gem packages through the deposit panel. The
 * singleton subscribes while enabled, and its per-frame update pumps the layer. Advertisements
 * mute and pause the game when shown, and the layer's answers restore it and pay out rewards. A
 * package goes from the product table to the deposit panel, and its result returns as a charge
 * event. Both charge results and store purchases end in one crediting step, which announces the
 * gems only after the settings are saved.
 */
#include "frontend/all_services_controls.hpp"

#include <ctime>

#include "frontend/home_popup.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "level/menu.hpp"
#include "level/nortify_panel.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/function_define.hpp"
#include "platform/services/mobile_services.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/data_manager.hpp"
#include "util/debug_log.hpp"
#include "util/number_text.hpp"
#include "util/stored_keys.hpp"

namespace {

gf::services::MobileServices& Layer() { return gf::services::MobileServices::Get(); }

// Either controller may be missing, in which case its volume is left alone and the other one is
// still set.
void SetVolumes(float music, float sound) {
  if (MusicController::Music) MusicController::Music->audiosource.SetVolume(music);
  if (SoundController::Sound) SoundController::Sound->audiosource.SetVolume(sound);
}

// The price label of a package: its dollars as a whole number.
std::string PriceText(double amount) { return "$" + std::to_string(static_cast<long long>(amount)); }

}  // namespace

// The map iterates in string order (Package1499Gems comes before Package219Gems), so the rank of a
// package is carried by index. That index also becomes the commodity's id and posision, and it
// decides which credits count as big in OnChargeSuccess, so renumbering touches all of these.
const std::map<std::string, AllServicesControls::ProductData> AllServicesControls::_productDataDict = {
    {"Package99Gems", {0, 5, 500, "Package99Gems"}},
    {"Package219Gems", {1, 10, 1000, "Package219Gems"}},
    {"Package699Gems", {2, 20, 2000, "Package699Gems"}},
    {"Package1499Gems", {3, 50, 5000, "Package1499Gems"}},
    {"Package4999Gems", {4, 100, 10000, "Package4999Gems"}},
    {"Package20000Gems", {5, 200, 20000, "Package20000Gems"}},
    {"Package50000Gems", {6, 500, 50000, "Package50000Gems"}},
};

// Repeated calls hand back the existing object, so a caller need not check whether the facade was
// made before.
AllServicesControls* AllServicesControls::Create() {
  if (Instance) return Instance;
  return gf::GameObject::Create("AllServicesControls")->AddComponent<AllServicesControls>();
}

// Without a config the fields are filled from a default-constructed ServiceConfig. They are copied
// into members here, so later leaderboard, share and rating calls do not read the config again.
void AllServicesControls::OnSingletonAwake() {
  ServiceConfig defaults;
  const ServiceConfig* config = FunctionDefine::Config();
  const ServiceConfig& c = config ? *config : defaults;
  leaderboardBestScore = c.leaderboardBestScore;
  leaderboardBestStage = c.leaderboardBestStage;
  leaderboardTotalDiamond = c.leaderboardTotalDiamond;
  leaderboardPlayTimes = c.leaderboardPlayTimes;
  UrlStore = c.UrlStore;
  if (!Layer().IsRuntimeInitialized()) Layer().InitializeRuntime();
}

// A duplicate of the singleton must not subscribe, or one event would be handled by two objects.
void AllServicesControls::OnEnable() {
  if (isDuplicate() || Instance != this) return;
  Subscribe();
}

void AllServicesControls::OnDisable() {
  if (Instance != this) return;
  Unsubscribe();
}

// Handlers are registered under this, the same key Unsubscribe removes them by, so a handler added
// here needs a matching Remove there. The lambdas capture the raw pointer and must not outlive the
// object.
void AllServicesControls::Subscribe() {
  auto& layer = Layer();
  layer.runtimeInitialized.Add(this, [this] { ShowBanner(); });
  layer.rewardedVideoSkipped.Add(this, [this] { OnRewardedSkipped(); });
  layer.rewardedVideoCompleted.Add(this, [this] { OnRewardedCompleted(); });
  layer.interstitialCompleted.Add(this, [this] { RestoreAfterAd(); });
  layer.purchaseCompleted.Add(this, [this](const std::string& id) { OnStorePurchaseCompleted(id); });
  layer.purchaseFailed.Add(this, [](const std::string&) {});
  // The charge events are joined only if FunctionDefine exists at this moment. Each is removed
  // before it is added, so subscribing again does not leave two handlers that would both credit
  // one charge.
  if (FunctionDefine::Instance) {
    auto& fd = *FunctionDefine::Instance;
    fd.chargeSuccessCallBackParams1.Remove(this);
    fd.chargeSuccessCallBackParams1.Add(this, [this](const NetWork::Commodity& c) { OnChargeSuccess(c); });
    fd.chargeFailCallBackParams1.Remove(this);
    fd.chargeFailCallBackParams1.Add(this, [this](const NetWork::Commodity& c) { OnChargeFailed(c); });
  }
}

void AllServicesControls::Unsubscribe() {
  auto& layer = Layer();
  layer.runtimeInitialized.Remove(this);
  layer.rewardedVideoSkipped.Remove(this);
  layer.rewardedVideoCompleted.Remove(this);
  layer.interstitialCompleted.Remove(this);
  layer.purchaseCompleted.Remove(this);
  layer.purchaseFailed.Remove(this);
  if (FunctionDefine::Instance) {
    FunctionDefine::Instance->chargeSuccessCallBackParams1.Remove(this);
    FunctionDefine::Instance->chargeFailCallBackParams1.Remove(this);
  }
}

void AllServicesControls::Start() {
  if (Instance != this) return;
  Layer().RemoveBannerAndInterstitialAds();
}

// Only the live singleton pumps the layer. It passes the time since startup because the game clock
// may be stopped by PauseWhileShowing while an advertisement is up.
void AllServicesControls::Update() {
  if (Instance == this) Layer().Pump(gf::Time::realtimeSinceStartup);
}

// ---- start of each home scene ----

void AllServicesControls::InitAllService() {
  ShowBanner();
  (void)Layer().IsInterstitialAdReady();
  (void)Layer().IsRewardedVideoReady();
  StartCoroutine(ScheduleDailyNotification());
  // When game services are not ready, this call only asks for them and reports no scores; a later
  // call that finds them ready does the reporting.
  if (!Layer().IsGameServicesInitialized()) {
    Layer().InitializeGameServices(
        {leaderboardBestScore, leaderboardBestStage, leaderboardTotalDiamond, leaderboardPlayTimes});
    return;
  }
  ReportLeaderboards();
}

gf::Routine AllServicesControls::ScheduleDailyNotification() {
  co_await gf::Seconds(1.5);
  Layer().InitializeNotifications();
  gf::services::Notification n;
  n.title = "Hey!";
  n.subtitle = "We need you";
  n.body = "Play to rescue Bitcoin";
  n.category = kDailyCategory;
  n.userData = R"({"string":"OK","number":3,"bool":true})";
  // Counted from the moment after the 1.5 second wait, in seconds: 8 * 3600 is 28800. Scheduled at
  // 12:00, it first fires at 20:00 and then repeats every 86400 seconds, one day.
  n.fireAt = static_cast<int64_t>(std::time(nullptr)) + 8 * 3600;
  n.repeatEvery = 24 * 3600;
  // Replaces the one the last home visit scheduled instead of adding another.
  Layer().ScheduleNotification(n);
}

// ---- advertisements ----

void AllServicesControls::ShowBanner() {
  // The check sits here because the banner is requested from two places, the runtime-initialised
  // event and InitAllService.
  if (Layer().IsAdRemoved()) return;
  Layer().ShowBannerAd();
}

void AllServicesControls::HideBanner() {}

void AllServicesControls::DestroyBanner() { DebugLog::Log("_______________________DKMM"); }

void AllServicesControls::LoadInterstitial() {}

void AllServicesControls::LoadRewardedVideoAds() {}

void AllServicesControls::ShowInterstitials() {
  if (!Layer().IsInterstitialAdReady()) return;
  // The volumes go to zero before the show call because the layer may answer inside it. Muting
  // afterwards would undo what RestoreAfterAd had just restored and leave the game silent.
  SetVolumes(0, 0);
  Layer().ShowInterstitialAd();
  PauseWhileShowing();
}

void AllServicesControls::ShowRewardedAds() {
  if (!Layer().IsRewardedVideoReady()) return;
  SetVolumes(0, 0);
  Layer().ShowRewardedVideo();
  PauseWhileShowing();
}

// A layer may answer inside the show call (it could not show one): the answer has already
// restored the clock, so the game is paused only while an advertisement is really up.
void AllServicesControls::PauseWhileShowing() {
  if (Layer().IsShowingAd() && gf::Time::timeScale != 0) gf::Time::timeScale = 0;
}

// The clock is set to 1, not to a remembered value. The volumes come from the stored settings, so
// a player who had stored 0 for music stays without music after an advertisement.
void AllServicesControls::RestoreAfterAd() {
  gf::Time::timeScale = 1;
  SetVolumes(static_cast<float>(StoredKeys::Music.Get()), static_cast<float>(StoredKeys::Sound.Get()));
}

// The two isWatchAds flags tell which side asked for the video, the play scene's menu or the home
// popup. The game is restored first, so a reward callback runs with the clock going, and each flag
// is cleared before its callback so that one video is not rewarded again by the next. The
// following video is requested last.
void AllServicesControls::OnRewardedCompleted() {
  RestoreAfterAd();
  if (Menu::isWatchAds == 1) {
    Menu::isWatchAds = 0;
    if (menuRewardAdsCallBack) menuRewardAdsCallBack();
  }
  if (HomePopup::isWatchAds == 1) {
    HomePopup::isWatchAds = 0;
    if (HomePopup* home = HomePopup::Live()) home->RewardAdsCallBack();
  }
  Layer().LoadRewardedVideo();
}

// A skipped video restores the game and requests the next one, but runs no reward callback.
void AllServicesControls::OnRewardedSkipped() {
  RestoreAfterAd();
  Layer().LoadRewardedVideo();
}

// ---- packages ----

void AllServicesControls::InitPurchasingQuietly() {
  // Exceptions of any type stop here, so the purchase methods still go on to PurchaseCustom and a
  // price query still gets to ask the layer.
  std::vector<gf::services::StoreProduct> products;
  for (const auto& [id, p] : _productDataDict) products.push_back({id, PriceText(p.amount)});
  try {
    Layer().InitializePurchasing(products);
  } catch (const std::exception& e) {
    // The deposit panel sells the package whatever the store says.
    DebugLog::LogWarning(std::string("store purchasing not initialised: ") + e.what());
  } catch (...) {
    DebugLog::LogWarning("store purchasing not initialised");
  }
}

// The number in these names is the one in the product id, not the price or the gems credited:
// Package99Gems costs 5 dollars and credits 500 gems through the deposit panel.
void AllServicesControls::Purchase_Product_IAP99Coins() { InitPurchasingQuietly(); PurchaseCustom("Package99Gems"); }
void AllServicesControls::Purchase_Product_IAP219Coins() { InitPurchasingQuietly(); PurchaseCustom("Package219Gems"); }
void AllServicesControls::Purchase_Product_IAP699Coins() { InitPurchasingQuietly(); PurchaseCustom("Package699Gems"); }
void AllServicesControls::Purchase_Product_IAP1499Coins() { InitPurchasingQuietly(); PurchaseCustom("Package1499Gems"); }
void AllServicesControls::Purchase_Product_IAP4999Coins() { InitPurchasingQuietly(); PurchaseCustom("Package4999Gems"); }
void AllServicesControls::Purchase_Product_IAP20000Coins() { InitPurchasingQuietly(); PurchaseCustom("Package20000Gems"); }
void AllServicesControls::Purchase_Product_IAP50000Coins() { InitPurchasingQuietly(); PurchaseCustom("Package50000Gems"); }

NetWork::Commodity AllServicesControls::CommodityFor(const ProductData& p) {
  NetWork::Commodity c;
  c.id = p.index;
  c.amount = p.amount;
  // The key "2" is the same for every package and is not the index. Package4999Gems gives id 4,
  // amount 100 and extra_items {"2": 10000}. The credit itself is not read from here:
  // OnChargeSuccess looks the gems up again by productId.
  c.extra_items = std::map<std::string, double>{{"2", static_cast<double>(p.coinCount)}};
  c.posision = p.index;
  c.productId = p.productId;
  return c;
}

// An unknown id sells the fallback package, which must therefore stay in the table, since the
// second lookup is dereferenced unchecked. Nothing is credited here; the panel only opens, and
// gems come with OnChargeSuccess.
void AllServicesControls::PurchaseCustom(const std::string& prodcutId) {
  auto it = _productDataDict.find(prodcutId);
  if (it == _productDataDict.end()) it = _productDataDict.find(kFallbackProduct);
  const NetWork::Commodity c = CommodityFor(it->second);
  if (DepositInfoUI::Instance) DepositInfoUI::Instance->Show(c);
  else DebugLog::LogError("no deposit panel to sell " + c.productId);
}

std::string AllServicesControls::ReceivedText(const std::string& number) {
  return "You have received  <color=purple>" + number + "</color>  Gems";
}

// Credits at once, inside the caller's call: the deposit side marks the order credited in the
// same settings commit.
void AllServicesControls::CreditPackage(int gems, const std::string& notice, bool bigPackage) {
  if (DataManager::Instance) DataManager::Instance->AddCoins(gems);
  // The player hears of the gems once they are on disk (inside the deposit journal's crediting
  // commit, that commit): a credit the disk refused is taken back and never announced.
  gf::PlayerPrefs::WhenSaved([notice, bigPackage](bool saved) {
    // The callback may run after CreditPackage has returned, so it holds its own copy of the
    // notice and calls only static functions, needing neither the caller's string nor this object.
    if (saved) TellCredited(notice, bigPackage);
    else DataManager::WarnIfNotSaving();
  });
}

// The buyIAP flags say which shop the purchase was made from. The notice panel belongs to the home
// side and appears even if the popup has gone, in which case the flag is also reset. The sound
// plays whichever flag is set.
void AllServicesControls::TellCredited(const std::string& notice, bool bigPackage) {
  if (HomePopup::buyIAP == 1) {
    if (HomePopup* home = HomePopup::Live()) home->UpdateTxtCoinInShop();
    else HomePopup::buyIAP = 0;
    NortifyPanel::Show(notice, true);
  }
  if (Menu::buyIAP == 1)
    if (Menu* menu = Menu::Find()) menu->UpdateCoinsTextInMain();
  if (SoundController::Sound) {
    if (bigPackage) SoundController::Sound->Bravo3();
    else SoundController::Sound->Bravo12();
  }
}

// Unlike PurchaseCustom, an empty or unknown id is ignored and not replaced by the fallback, so a
// charge that matches no package credits nothing.
void AllServicesControls::OnChargeSuccess(const NetWork::Commodity& commodity) {
  DebugLog::Log("OnChargeSuccess productId = " + commodity.productId);
  if (commodity.productId.empty()) return;
  auto it = _productDataDict.find(commodity.productId);
  if (it == _productDataDict.end()) return;
  const ProductData& p = it->second;
  // From index 4 up the bigger sound plays: Package1499Gems (index 3) credits 5000 gems with the
  // ordinary one, Package4999Gems (index 4) credits 10000 with the big one.
  CreditPackage(p.coinCount, ReceivedText(std::to_string(p.coinCount)), p.index >= 4);
}

void AllServicesControls::OnChargeFailed(const NetWork::Commodity& commodity) {
  DebugLog::Log("OnChargeFailed productId = " + commodity.productId);
}

void AllServicesControls::OnStorePurchaseCompleted(const std::string& productId) {
  // These amounts are separate from coinCount: Package99Gems credits 99 gems on this path and 500
  // on the deposit path. An id without an entry credits nothing.
  static const std::map<std::string, std::pair<int, bool>> kStore = {
      {"Package99Gems", {99, false}},     {"Package219Gems", {219, false}}, {"Package699Gems", {699, false}},
      {"Package1499Gems", {1499, false}}, {"Package4999Gems", {4999, true}}};
  auto it = kStore.find(productId);
  if (it == kStore.end()) return;
  CreditPackage(it->second.first, ReceivedText(FormatN0(it->second.first)), it->second.second);
}

// ---- game services ----

void AllServicesControls::ReportLeaderboards() {
  auto& layer = Layer();
  // The check lets callers report without testing first. Coins and play times are sent as 0 when
  // there is no DataManager.
  if (!layer.IsGameServicesInitialized()) return;
  layer.ReportScore(StoredKeys::Best.Get(), leaderboardBestScore);
  layer.ReportScore(StoredKeys::BestLevels.Get(), leaderboardBestStage);
  layer.ReportScore(DataManager::Instance ? DataManager::Instance->Coins() : 0, leaderboardTotalDiamond);
  layer.ReportScore(DataManager::Instance ? DataManager::Instance->PlayTimes() : 0, leaderboardPlayTimes);
}

void AllServicesControls::ShowLeaderboardUI() {
  auto& layer = Layer();
  if (layer.IsGameServicesInitialized()) {
    // Scores are sent before the board is opened. If services are not ready, the click only starts
    // their initialisation and this call opens no board.
    ReportLeaderboards();
    layer.ShowLeaderboardUI();
  } else {
    layer.InitializeGameServices({leaderboardBestScore, leaderboardBestStage, leaderboardTotalDiamond, leaderboardPlayTimes});
  }
  DebugLog::Log("Clicked Leaderboard_____________________________________________");
}

void AllServicesControls::ShowAchievementUI() {
  auto& layer = Layer();
  if (layer.IsGameServicesInitialized()) layer.ShowAchievementsUI();
  else layer.InitializeGameServices({leaderboardBestScore, leaderboardBestStage, leaderboardTotalDiamond, leaderboardPlayTimes});
}

// ---- sharing, rating, prices ----

void AllServicesControls::ShareScreenshot() { StartCoroutine(ShareSteps()); }

// The message is composed before the first wait, so it holds the scores at the time of the click.
// Despite its name, shareTotalCoins carries the best level here.
gf::Routine AllServicesControls::ShareSteps() {
  shareScore = std::to_string(StoredKeys::Best.Get());
  shareTotalCoins = std::to_string(StoredKeys::BestLevels.Get());
  ShareContent = "Immerse yourself in the enchanting space in the adventure of diamonds| My best-score:" + shareScore +
                 "| My best level: " + shareTotalCoins + " | Link Download: " + UrlStore;
  co_await gf::EndOfFrame();
  TwoStepScreenshotPath = Layer().SaveScreenshot(TwoStepScreenshotName);
  co_await gf::EndOfFrame();
  // An empty path is how a failed save shows itself; the steps end there, so ShareImage is never
  // given an empty path.
  if (TwoStepScreenshotPath.empty()) {
    NortifyPanel::Show("The screenshot could not be saved", false);
    co_return;
  }
  if (Layer().ShareImage(TwoStepScreenshotPath, ShareContent, ""))
    NortifyPanel::Show("Copied to the clipboard: the message and the screenshot " + TwoStepScreenshotPath, false);
  else
    NortifyPanel::Show("The screenshot could not be shared", false);
}

void AllServicesControls::RequestRating() { Layer().RequestStoreReview(); }

void AllServicesControls::RateClicked() { Layer().OpenLink(UrlStore); }

std::string AllServicesControls::GetLocalizedPriceIAP(const std::string& productNameIAP) {
  // Purchasing is set up on the first price query that needs it, and tried again on each later
  // query while it remains uninitialised.
  if (!Layer().IsPurchasingInitialized()) InitPurchasingQuietly();
  return Layer().GetLocalizedPrice(productNameIAP);
}
