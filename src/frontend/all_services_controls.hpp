// AllServicesControls: the one way from the game to the mobile services layer (advertisements,
// leaderboards, notifications, review, sharing) and the seller of the gem packages, which go
// through the deposit panel and come back as charge results.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/singleton.hpp"
#include "gameserver/charge_records.hpp"

class AllServicesControls : public gf::PersistentSingleton<AllServicesControls> {
 public:
  struct ProductData {
    int index = 0;
    double amount = 0;  // US dollars charged through the deposit panel
    int coinCount = 0;  // gems a successful charge credits
    std::string productId;
  };
  // The gem packages by product id.
  static const std::map<std::string, ProductData> _productDataDict;
  static constexpr const char* kFallbackProduct = "Package99Gems";
  static constexpr const char* kDailyCategory = "notification.category.dailyplay";

  std::string leaderboardBestScore, leaderboardBestStage, leaderboardTotalDiamond, leaderboardPlayTimes;
  std::string shareScore, shareTotalCoins;
  std::string ShareContent;
  std::string TwoStepScreenshotName = "screenshot";
  std::string TwoStepScreenshotPath;
  std::string UrlStore;

  // The play scene's shop reward (Menu::RewardAdsCallBack), set by the play scene's side.
  static inline std::function<void()> menuRewardAdsCallBack;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    Instance = nullptr;
    menuRewardAdsCallBack = nullptr;
  }

  // Creates the process-wide facade object if there is none.
  static AllServicesControls* Create();

  void InitAllService();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void LoadInterstitial();
  void LoadRewardedVideoAds();
  void ShowInterstitials();
  void ShowRewardedAds();

  void Purchase_Product_IAP99Coins();
  void Purchase_Product_IAP219Coins();
  void Purchase_Product_IAP699Coins();
  void Purchase_Product_IAP1499Coins();
  void Purchase_Product_IAP4999Coins();
  void Purchase_Product_IAP20000Coins();
  void Purchase_Product_IAP50000Coins();
  void PurchaseCustom(const std::string& prodcutId);

  void OnChargeSuccess(const NetWork::Commodity& commodity);
  void OnChargeFailed(const NetWork::Commodity& commodity);
  // A purchase the store reports complete: the number in the product's name.
  void OnStorePurchaseCompleted(const std::string& productId);

  void ShowLeaderboardUI();
  void ShowAchievementUI();
  void ShareScreenshot();
  void RequestRating();
  void RateClicked();
  std::string GetLocalizedPriceIAP(const std::string& productNameIAP);

  // The commodity the deposit panel is shown for a package.
  static NetWork::Commodity CommodityFor(const ProductData& p);
  // "You have received  <color=purple>N</color>  Gems".
  static std::string ReceivedText(const std::string& number);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 protected:
  void OnSingletonAwake() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void RestoreAfterAd();
  void PauseWhileShowing();
  void OnRewardedCompleted();
  void OnRewardedSkipped();
  void ReportLeaderboards();
  void InitPurchasingQuietly();
  void CreditPackage(int gems, const std::string& notice, bool bigPackage);
  static void TellCredited(const std::string& notice, bool bigPackage);
  gf::Routine ScheduleDailyNotification();
  gf::Routine ShareSteps();
};
