// The services facade: the package table and the commodity it hands the deposit panel, charge
// results credited once with their gems and sounds, the store's own credits, and the
// advertisements' pause and silence.
#include "services/services_fixture.hpp"

#include <tuple>

#include "util/number_text.hpp"

namespace {

// Follows gems and advertisements through the facade on a NullMobileServices, whose public members
// let a test play the store or the advertiser. Gems arrive by two separate paths: FunctionDefine's
// charge results, which pay the package table, and the layer's purchaseCompleted signal, which
// pays other amounts for the same ids. Both change the wallet at once and play their sound only
// when the settings are saved, so tests flush before they listen. MakeGame comes first in each
// test, as it creates the singletons used here.
class FacadeTest : public ServicesFixture {};

TEST_F(FacadeTest, EachChargeSuccessCreditsItsTableGemsOnceWithItsSound) {
  MakeGame();
  const std::tuple<const char*, int, const char*> rows[] = {
      {"Package99Gems", 500, "Bravo12"},      {"Package219Gems", 1000, "Bravo12"},
      {"Package699Gems", 2000, "Bravo12"},    {"Package1499Gems", 5000, "Bravo12"},
      {"Package4999Gems", 10000, "Bravo3"},   {"Package20000Gems", 20000, "Bravo3"},
      {"Package50000Gems", 50000, "Bravo3"}};
  // A second enable subscribes again; the contract must still credit once.
  AllServicesControls::Instance->gameObject()->SetActive(false);
  AllServicesControls::Instance->gameObject()->SetActive(true);
  for (auto [id, gems, sound] : rows) {
    const int before = Gems();
    // Forgets the sounds of earlier rows, so the counts below belong to this package alone.
    audio->Forget();
    FunctionDefine::Instance->OnChargeSucc(Package(id));
    EXPECT_EQ(Gems() - before, gems) << id;
    EXPECT_EQ(gf::PlayerPrefs::GetInt("CoinInGame"), Gems()) << "written through at once: " << id;
    // The fanfare waits for the gems to be on disk.
    EXPECT_EQ(audio->effectsPlayed().size(), 0u) << id;
    // Flush waits for the pending writes and runs their completions, so the sound is heard here
    // without running a frame.
    gf::PlayerPrefs::Flush();
    ASSERT_EQ(audio->effectsPlayed().size(), 1u) << id;
    EXPECT_EQ(LastEffect(), sound) << id;
  }
  // Neither shop open: no notice and no shop text.
  EXPECT_EQ(gf::UiState::lastNotice(), "");
  // The same package delivered twice is two calls: each credits its gems once, inside the call.
  // (One credit per order is the deposit journal's to keep.)
  for (int call = 0; call < 2; ++call) {
    // Nothing is flushed between the two calls: the second credit does not depend on the first one
    // having been saved.
    const int before = Gems();
    FunctionDefine::Instance->OnChargeSucc(Package("Package219Gems"));
    EXPECT_EQ(Gems() - before, 1000) << "call " << call;
    EXPECT_EQ(gf::PlayerPrefs::GetInt("CoinInGame"), Gems()) << "call " << call;
  }
}

TEST_F(FacadeTest, ChargeResultsOutsideTheTableOrFailedCreditNothing) {
  MakeGame();
  const int before = Gems();
  NetWork::Commodity empty, unknown = Package("Package99Gems");
  // Everything but the id still describes a 500-gem package, so this proves that the credit
  // depends on the id and not on the reward the commodity carries.
  unknown.productId = "Package1Gem";
  FunctionDefine::Instance->OnChargeSucc(empty);
  FunctionDefine::Instance->OnChargeSucc(unknown);
  FunctionDefine::Instance->OnChargeFailed(Package("Package99Gems"), 7, "declined", true);
  EXPECT_EQ(Gems(), before);
  EXPECT_TRUE(audio->effectsPlayed().empty());
}

TEST_F(FacadeTest, EveryPurchaseShowsTheDepositPanelWithItsPackageAndAnUnknownIdSellsTheFirst) {
  MakeGame();
  using Op = void (AllServicesControls::*)();
  // Each row gives the purchase method, its package id, the table index expected in both id and
  // posision, the price and the gems.
  const std::tuple<Op, const char*, int, double, int> ops[] = {
      {&AllServicesControls::Purchase_Product_IAP99Coins, "Package99Gems", 0, 5, 500},
      {&AllServicesControls::Purchase_Product_IAP219Coins, "Package219Gems", 1, 10, 1000},
      {&AllServicesControls::Purchase_Product_IAP699Coins, "Package699Gems", 2, 20, 2000},
      {&AllServicesControls::Purchase_Product_IAP1499Coins, "Package1499Gems", 3, 50, 5000},
      {&AllServicesControls::Purchase_Product_IAP4999Coins, "Package4999Gems", 4, 100, 10000},
      {&AllServicesControls::Purchase_Product_IAP20000Coins, "Package20000Gems", 5, 200, 20000},
      {&AllServicesControls::Purchase_Product_IAP50000Coins, "Package50000Gems", 6, 500, 50000}};
  // The store cannot start: the panel opens regardless.
  services->failPurchasingInit = true;
  for (auto [op, id, index, amount, gems] : ops) {
    // Hiding the panel first makes IsShown prove that this purchase opened it, not the one before.
    DepositInfoUI::Instance->Hide();
    (AllServicesControls::Instance->*op)();
    ASSERT_TRUE(DepositInfoUI::Instance->IsShown()) << id;
    const NetWork::Commodity& c = DepositInfoUI::Instance->commodity;
    EXPECT_EQ(c.productId, id);
    EXPECT_EQ(c.id, index);
    EXPECT_EQ(c.posision, index);
    EXPECT_EQ(c.amount, amount);
    // Stops before the optional is dereferenced, which is undefined when it is empty.
    ASSERT_TRUE(c.extra_items.has_value());
    EXPECT_EQ(c.extra_items->size(), 1u);
    EXPECT_EQ(c.RewardDiamond(), gems);
  }
  // An id outside the table falls back to the first package, so the panel offers 500 gems for it
  // instead of staying closed.
  AllServicesControls::Instance->PurchaseCustom("NoSuchPackage");
  EXPECT_EQ(DepositInfoUI::Instance->commodity.productId, "Package99Gems");
  EXPECT_EQ(DepositInfoUI::Instance->commodity.RewardDiamond(), 500);
  EXPECT_EQ(gf::UiState::TopPanel(), "DepositInfoUI");
}

TEST_F(FacadeTest, TheStoreCreditsTheNumberInTheNameAndNothingForTheTwoLargest) {
  MakeGame();
  // The same id pays differently here: Package99Gems gives 99 gems through the store but 500 as a
  // charge result. Rows with 0 gems must also stay silent, which LastEffect reports as an empty
  // text.
  const std::tuple<const char*, int, const char*> rows[] = {
      {"Package99Gems", 99, "Bravo12"},     {"Package219Gems", 219, "Bravo12"}, {"Package699Gems", 699, "Bravo12"},
      {"Package1499Gems", 1499, "Bravo12"}, {"Package4999Gems", 4999, "Bravo3"}, {"Package20000Gems", 0, ""},
      {"Package50000Gems", 0, ""},          {"Gold", 0, ""}};
  for (auto [id, gems, sound] : rows) {
    const int before = Gems();
    audio->Forget();
    // Stands for the store's own report; the facade hears it through the subscription it made at
    // start.
    services->purchaseCompleted.Invoke(id);
    EXPECT_EQ(Gems() - before, gems) << id;
    gf::PlayerPrefs::Flush();  // told once on disk
    EXPECT_EQ(LastEffect(), sound) << id;
  }
  // A failed store purchase is ignored.
  const int before = Gems();
  services->purchaseFailed.Invoke("Package99Gems");
  EXPECT_EQ(Gems(), before);
}

TEST_F(FacadeTest, ARewardedAdvertisementPausesAndSilencesUntilItEndsAndSkippingPaysNothing) {
  MakeGame();
  gf::PlayerPrefs::SetInt("MUSIC", 0);  // restored from the switches, not to 1
  // The balance is taken before the advertisement, so the later comparison shows that skipping
  // added nothing.
  const int before = Gems();
  HomePopup::isWatchAds = 1;
  AllServicesControls::Instance->ShowRewardedAds();
  ASSERT_TRUE(services->IsShowingAd());
  EXPECT_EQ(gf::Time::timeScale, 0.f);
  EXPECT_EQ(SoundController::Sound->audiosource.volume(), 0.f);
  EXPECT_EQ(MusicController::Music->audiosource.volume(), 0.f);
  services->FinishRewarded(false);
  EXPECT_EQ(gf::Time::timeScale, 1.f);
  EXPECT_EQ(SoundController::Sound->audiosource.volume(), 1.f);
  EXPECT_EQ(MusicController::Music->audiosource.volume(), 0.f);
  EXPECT_EQ(Gems(), before);
  EXPECT_EQ(HomePopup::isWatchAds, 1) << "a skip touches no flag";
  EXPECT_TRUE(services->IsRewardedVideoReady()) << "the next one is loaded";

  // None ready: nothing happens at all.
  services->rewardedReady = false;
  AllServicesControls::Instance->ShowRewardedAds();
  EXPECT_FALSE(services->IsShowingAd());
  EXPECT_EQ(gf::Time::timeScale, 1.f);
  EXPECT_EQ(SoundController::Sound->audiosource.volume(), 1.f);
}

TEST_F(FacadeTest, StartSwitchesBannersAndInterstitialsOff) {
  MakeGame();
  EXPECT_TRUE(services->IsAdRemoved());
  // Both calls are made with advertisements removed. The interstitial must return before it pauses
  // the game, which the unchanged time scale shows.
  AllServicesControls::Instance->ShowBanner();
  EXPECT_FALSE(services->IsBannerShown());
  AllServicesControls::Instance->ShowInterstitials();
  EXPECT_EQ(services->interstitialShown, 0);
  EXPECT_EQ(gf::Time::timeScale, 1.f);
}

TEST_F(FacadeTest, HomeLoadsScheduleOneDailyNotificationAndReportLeaderboardsOnceReady) {
  MakeGame();
  gf::PlayerPrefs::SetInt("Best", 4200);
  gf::PlayerPrefs::SetInt("bestlevels", 12);
  auto* f = AllServicesControls::Instance;
  f->InitAllService();
  EXPECT_TRUE(services->IsGameServicesInitialized());
  EXPECT_TRUE(services->reports.empty()) << "the first visit only starts the game services";
  // Gives delayed work 96 frames to run. The second visit then finds the game services ready and
  // sends the reports.
  RunFor(1.6);
  f->InitAllService();
  RunFor(1.6);
  // Two visits scheduled the same category, so the later notification replaced the earlier one and
  // a single entry is left.
  const auto pending = services->PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].title, "Hey!");
  EXPECT_EQ(pending[0].body, "Play to rescue Bitcoin");
  EXPECT_EQ(pending[0].category, "notification.category.dailyplay");
  EXPECT_EQ(pending[0].repeatEvery, 24 * 3600);
  // Reports arrive in a fixed order: best score, best stage, then the current gems. The fourth is
  // counted, but its value is not checked.
  ASSERT_EQ(services->reports.size(), 4u);
  EXPECT_EQ(services->reports[0], std::make_pair(f->leaderboardBestScore, int64_t{4200}));
  EXPECT_EQ(services->reports[1], std::make_pair(f->leaderboardBestStage, int64_t{12}));
  EXPECT_EQ(services->reports[2], std::make_pair(f->leaderboardTotalDiamond, int64_t{Gems()}));
}

TEST_F(FacadeTest, ShareBuildsTheMessageAndAnUnwritableScreenshotOnlyGivesANotice) {
  MakeGame();
  gf::PlayerPrefs::SetInt("Best", 900);
  gf::PlayerPrefs::SetInt("bestlevels", 7);
  auto* f = AllServicesControls::Instance;
  f->UrlStore = "https://store.example/gemfall";
  services->screenshotPath = "";  // the picture cannot be written
  f->ShareScreenshot();
  // The work is spread over frames, so the outcome is read only after a few have run.
  Frames(3);
  // The message is built even when the picture fails, with score 900, level 7 and the store link
  // filled in.
  EXPECT_EQ(f->ShareContent,
            "Immerse yourself in the enchanting space in the adventure of diamonds| My best-score:900| My best level: "
            "7 | Link Download: https://store.example/gemfall");
  EXPECT_TRUE(services->sharedPath.empty());
  EXPECT_NE(gf::UiState::lastNotice().find("could not be saved"), std::string::npos);

  services->screenshotPath = (dir / "screenshots/screenshot.png").string();
  f->ShareScreenshot();
  Frames(3);
  EXPECT_EQ(services->sharedPath, services->screenshotPath);
  EXPECT_EQ(services->sharedMessage, f->ShareContent);
  EXPECT_NE(gf::UiState::lastNotice().find(services->screenshotPath), std::string::npos);
}

TEST_F(FacadeTest, RatingLinksAndPrices) {
  MakeGame();
  auto* f = AllServicesControls::Instance;
  f->RateClicked();  // no store page configured: nothing opens
  EXPECT_TRUE(services->openedLinks.empty());
  f->UrlStore = "https://store.example/gemfall";
  f->RateClicked();
  ASSERT_EQ(services->openedLinks.size(), 1u);
  EXPECT_EQ(services->openedLinks[0], "https://store.example/gemfall");
  // The text comes from the table's price, 5 for the first package and 500 for the last. Unlike
  // PurchaseCustom, an unknown id does not fall back to the first package but gives an empty text.
  EXPECT_EQ(f->GetLocalizedPriceIAP("Package99Gems"), "$5");
  EXPECT_EQ(f->GetLocalizedPriceIAP("Package50000Gems"), "$500");
  EXPECT_EQ(f->GetLocalizedPriceIAP("Nothing"), "");
}

TEST_F(FacadeTest, ASecondFacadeGoesAndTheLevelShopGetsItsRewardOnce) {
  MakeGame();
  auto* first = AllServicesControls::Instance;
  AllServicesControls* copy = gf::GameObject::Create("Copy")->AddComponent<AllServicesControls>();
  EXPECT_TRUE(copy->isDuplicate());
  // A weak handle turns empty when its object is destroyed, so it can still be tested after the
  // frame in which the copy goes; a raw pointer could not.
  gf::Weak<gf::GameObject> copyObject = copy->gameObject();
  Frames(1);
  EXPECT_EQ(AllServicesControls::Instance, first);
  EXPECT_FALSE(copyObject) << "the copy destroys itself";
  // A subscription left by the copy would make this two, and one charge would be credited twice.
  EXPECT_EQ(FunctionDefine::Instance->chargeSuccessCallBackParams1.size(), 1u);

  int rewards = 0;
  AllServicesControls::menuRewardAdsCallBack = [&] { ++rewards; };
  // This flag sends the reward to the level menu's callback, as HomePopup's flag does for the home
  // screen.
  Menu::isWatchAds = 1;
  first->ShowRewardedAds();
  services->FinishRewarded(true);
  services->FinishRewarded(true);  // a second report for the same advertisement pays nothing
  // The callback is static and captures the local rewards by reference, so it is cleared before
  // the test ends.
  AllServicesControls::menuRewardAdsCallBack = nullptr;
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Menu::isWatchAds, 0);
}

}  // namespace
