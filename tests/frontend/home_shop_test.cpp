// The home screen's shop, its flags and the sponsor-break reward, the panel fit table and the
// settings switches, driven through the pointer as a player would.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/audio_switch.hpp"
#include "frontend/frontend_scenes.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/settings_panel.hpp"
#include "level/nortify_panel.hpp"
#include "services/services_fixture.hpp"
#include "support/queued_input.hpp"
#include "support/recording_system.hpp"
#include "util/number_text.hpp"

namespace {

// Drives a loaded home screen and reads back what a player's action changed: HomePopup's static
// flags, the top panel and notice in UiState, the wallet, the stored settings and the sounds
// played. A test usually settles the screen with OpenHome, presses buttons by action name through
// Tap, lets game time pass where an animation or label needs it, then checks. Some steps call a
// handler or raise a service event directly to reach a case the pointer would not. SetUp only
// registers the scenes, so a test can still change the screen size or the System before OpenHome
// loads anything.
class HomeShopTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    input.Install();
    RegisterFrontendScenes();
  }
  // The game's objects and the home screen, settled.
  void OpenHome() {
    MakeGame();
    gf::World::Get().LoadSceneNow("HomeScene");
    RunFor(1.5);
    // A fatal assertion leaves only the function it stands in, so a failure here ends OpenHome
    // while the test body runs on. It also requires these helpers to return void.
    ASSERT_NE(HomePopup::Live(), nullptr);
  }
  // Searches the home screen first and the settings panel only when nothing matched there, so an
  // action present in both presses the home button. The loops do not stop at a match: the last
  // button with that action wins. Home must already be loaded, as its lookup is not checked.
  void Tap(const char* operation) {
    gf::ui::Button* b = nullptr;
    for (auto* c : gf::GameObject::Find("Home")->GetComponentsInChildren<gf::ui::Button>())
      if (c->action == operation) b = c;
    if (!b)
      if (gf::GameObject* o = gf::GameObject::Find("SettingsPanel"))
        for (auto* c : o->GetComponentsInChildren<gf::ui::Button>())
          if (c->action == operation) b = c;
    ASSERT_NE(b, nullptr) << operation;
    input.Tap(*b);
  }
  static HomePopup* Popup() { return HomePopup::Live(); }
  gf::test::QueuedInput input;
};

TEST_F(HomeShopTest, TwoQuickTapsOpenTheShopOnceAndAfterClosingItOpensAgain) {
  OpenHome();
  Tap("ClickedShop");
  RunFor(0.2);
  EXPECT_TRUE(Popup()->isClickedShop);
  EXPECT_EQ(gf::UiState::TopPanel(), "ShopPanel");
  EXPECT_EQ(HomePopup::buyIAP, 1);
  gf::Animator* shop = Popup()->_shopAnimator;
  ASSERT_EQ(shop->currentState(), "On");
  // Kept to tell a running animation from a restarted one.
  const float openFor = shop->stateTime();
  // The second tap lands on the open shop's backdrop: it must not start the opening again.
  Popup()->ClickedShop();
  RunFor(0.2);
  EXPECT_EQ(shop->currentState(), "On");
  // After another 0.2 s an undisturbed clock reads about openFor + 0.2, while a restarted one
  // would read only about 0.2. The 0.15 leaves room for uneven frame steps.
  EXPECT_GT(shop->stateTime(), openFor + 0.15f) << "the opening was not started over";
  Tap("ClickedCloseShop");
  RunFor(0.4);
  EXPECT_FALSE(Popup()->isClickedShop);
  EXPECT_EQ(HomePopup::buyIAP, 0);
  EXPECT_EQ(gf::UiState::TopPanel(), "");
  // Opening again proves that closing leaves nothing behind that would block the next opening.
  Tap("ClickedShop");
  RunFor(0.2);
  EXPECT_EQ(gf::UiState::TopPanel(), "ShopPanel");
}

// What a player could see or press of the shop: its objects, switches, scales, texts and buttons.
std::string ShopState() {
  std::ostringstream out;
  // A std::function, because the lambda has to call itself for the children. Depth becomes two
  // spaces of indent per level, so a change of parent alters the text as well.
  std::function<void(const gf::GameObject*, int)> walk = [&](const gf::GameObject* o, int depth) {
    out << std::string(size_t(depth) * 2, ' ') << o->name << (o->activeSelf() ? " on" : " off") << " scale "
        << o->localScale.x << "," << o->localScale.y << "\n";
    for (const auto& c : o->components()) {
      if (const auto* t = dynamic_cast<const gf::ui::Text*>(c.get())) out << "  \"" << t->text << "\"\n";
      if (const auto* b = dynamic_cast<const gf::ui::Button*>(c.get()))
        out << "  button " << b->action << (b->interactable ? "" : " greyed") << "\n";
    }
    for (const gf::GameObject* ch : o->children()) walk(ch, depth + 1);
  };
  // With no shop in the scene the result is an empty string, so a caller comparing two results
  // must first make sure one of them has content.
  if (const gf::GameObject* shop = gf::GameObject::Find("ShopPanel", true)) walk(shop, 0);
  return out.str();
}

// The shop's inside is built in the quiet frames after the home screen's first; opened sooner,
// it is built there and then, and either way it opens the same.
TEST_F(HomeShopTest, AShopOpenedInTheFirstFramesOpensAsTheOneBuiltAhead) {
  // OpenHome is not used here: its 1.5 s of running would give the shop time to be built ahead.
  MakeGame();
  gf::World::Get().LoadSceneNow("HomeScene");
  Frames(1);
  // Proves the early case is really being tested: the panel exists but has nothing inside yet.
  ASSERT_EQ(gf::GameObject::Find("ShopPanel", true)->childCount(), 0);
  Popup()->ClickedShop();
  RunFor(1);
  EXPECT_EQ(gf::UiState::TopPanel(), "ShopPanel");
  const std::string atOnce = ShopState();
  // Without this, two empty descriptions would compare equal at the end and the test would pass on
  // nothing.
  EXPECT_NE(atOnce.find("button IAP_Buy1_99Coins"), std::string::npos);

  gf::World::Get().LoadSceneNow("HomeScene");
  RunFor(1);
  ASSERT_GT(gf::GameObject::Find("ShopPanel", true)->childCount(), 0);
  Popup()->ClickedShop();
  // The same second of running as in the first opening, so both descriptions are taken after the
  // same animation time and their scales can be compared as text.
  RunFor(1);
  EXPECT_EQ(ShopState(), atOnce);
}

TEST_F(HomeShopTest, TheShopShowsSevenPricesAndTheWalletOnTheShopAndTheHomeScreen) {
  OpenHome();
  const std::vector<std::string> want{"$5", "$10", "$20", "$50", "$100", "$200", "$500"};
  // Fatal, because the loop below indexes prices by the expected count.
  ASSERT_EQ(Popup()->prices.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Popup()->prices[i]->text, want[i]);
  auto* homeGems = gf::GameObject::Find("HomeGems")->GetComponent<gf::ui::Text>();
  EXPECT_EQ(homeGems->text, "100");
  DataManager::Instance->AddCoins(1234);
  Frames(1);
  // The starting 100 plus 1234 gives 1334, passed through FormatN0 so the test does not fix the
  // digit grouping itself.
  EXPECT_EQ(homeGems->text, FormatN0(1334));
  Tap("ClickedShop");
  RunFor(0.2);
  EXPECT_EQ(Popup()->_coinTxtShop->text, FormatN0(1334));
}

TEST_F(HomeShopTest, ACompletedBreakFromTheShopAddsTenGemsWithTheNoticeAndClearsBuyIAP) {
  OpenHome();
  Tap("ClickedShop");
  RunFor(0.2);
  ASSERT_TRUE(Popup()->AdsBtn->interactable) << "an advertisement is ready";
  const int before = Gems();
  Tap("ClickedVideoAds");
  ASSERT_TRUE(services->IsShowingAd());
  EXPECT_EQ(HomePopup::isWatchAds, 1);
  // Drops the sounds of the taps so far, so that front() below is the first effect of the reward.
  audio->Forget();
  services->FinishRewarded(true);
  EXPECT_EQ(Gems(), before + 10);
  EXPECT_EQ(HomePopup::isWatchAds, 0);
  EXPECT_EQ(HomePopup::buyIAP, 0) << "even though the shop is still open";
  EXPECT_TRUE(Popup()->isClickedShop);
  EXPECT_EQ(gf::UiState::lastNotice(), "You have received  <color=purple>10</color>  Gems");
  EXPECT_EQ(NortifyPanel::Instance->text(), gf::UiState::lastNotice());
  EXPECT_EQ(Popup()->_coinTxtShop->text, FormatN0(before + 10));
  ASSERT_FALSE(audio->effectsPlayed().empty());
  EXPECT_EQ(audio->effectsPlayed().front().clip, "CallBackSuccess");

  // Skipped: nothing.
  services->LoadRewardedVideo();
  Tap("ClickedVideoAds");
  // False means the break was not watched to the end. The total stays at the earlier before + 10,
  // so the first reward is not repeated either.
  services->FinishRewarded(false);
  EXPECT_EQ(Gems(), before + 10);
}

TEST_F(HomeShopTest, ARewardedCompletionArrivingTwicePaysOnce) {
  OpenHome();
  Tap("ClickedShop");
  RunFor(0.2);
  Tap("ClickedVideoAds");
  // The reward depends on this flag; were it still 0, neither report would pay and the test would
  // prove nothing about the second.
  ASSERT_EQ(HomePopup::isWatchAds, 1);
  const int before = Gems();
  // A layer that reports the same completion twice: the home flag is spent by the first.
  gf::services::MobileServices::Get().rewardedVideoCompleted.Invoke();
  gf::services::MobileServices::Get().rewardedVideoCompleted.Invoke();
  // Paying for both reports would give before + 20.
  EXPECT_EQ(Gems(), before + 10);
  EXPECT_EQ(gf::Time::timeScale, 1.f);
}

TEST_F(HomeShopTest, AChargeWhileTheHomeShopIsOpenRefreshesItsCountAndShowsTheNotice) {
  OpenHome();
  Tap("ClickedShop");
  RunFor(0.2);
  Tap("IAP_Buy5_4999Coins");
  EXPECT_EQ(DepositInfoUI::Instance->commodity.productId, "Package4999Gems");
  const int before = Gems();
  // Called directly with the commodity the tap selected, in place of a finished payment.
  FunctionDefine::Instance->OnChargeSucc(DepositInfoUI::Instance->commodity);
  // The number in the product id is not the amount granted: Package4999Gems adds 10000. The wallet
  // rises at once, while the notice waits for the flush below.
  EXPECT_EQ(Gems(), before + 10000);
  EXPECT_EQ(gf::UiState::lastNotice(), "") << "told before the gems were on disk";
  gf::PlayerPrefs::Flush();
  EXPECT_EQ(Popup()->_coinTxtShop->text, FormatN0(before + 10000));
  EXPECT_EQ(gf::UiState::lastNotice(), "You have received  <color=purple>10000</color>  Gems");
  EXPECT_EQ(HomePopup::buyIAP, 0);
}

TEST_F(HomeShopTest, PanelsFitTheScreenShape) {
  EXPECT_EQ(HomePopup::AspectOf(200, 433), 216);  // 216.5 rounds to the even 216
  EXPECT_EQ(HomePopup::AspectOf(200, 435), 218);  // 217.5 rounds to the even 218
  struct Row {
    int w, h;
    float login2, login1, login1Z, shop;
  };
  // A width of 100 makes the height the aspect itself; 540x960 gives 177.8, so 178. The scales do
  // not change steadily with the aspect: 160 gives 0.72 between 150 and 167, which both give 0.95.
  // Only login1Z parts from the other login scales, at 244 and 245.
  const Row rows[] = {{200, 433, 0.75f, 0.75f, 0.75f, 0.95f}, {1000, 1600, 0.72f, 0.72f, 0.72f, 1},
                      {100, 245, 0.7f, 0.7f, 0.3f, 0.91f},    {100, 244, 0.7f, 0.7f, 0.3f, 0.91f},
                      {100, 222, 0.73f, 0.73f, 0.73f, 0.94f}, {100, 217, 0.75f, 0.75f, 0.75f, 0.96f},
                      {100, 211, 0.78f, 0.78f, 0.78f, 0.98f}, {100, 206, 0.78f, 0.78f, 0.78f, 1},
                      {100, 208, 0.78f, 0.78f, 0.78f, 1},     {100, 200, 0.8f, 0.8f, 0.8f, 1},
                      {100, 189, 0.85f, 0.85f, 0.85f, 1},     {540, 960, 0.9f, 0.9f, 0.9f, 1},
                      {100, 167, 0.95f, 0.95f, 0.95f, 1},     {100, 150, 0.95f, 0.95f, 0.95f, 1},
                      {100, 143, 0.95f, 0.95f, 0.95f, 1},     {100, 133, 0.95f, 0.95f, 0.95f, 1}};
  for (const Row& r : rows) {
    const auto fit = HomePopup::FitFor(HomePopup::AspectOf(r.w, r.h));
    EXPECT_FLOAT_EQ(fit.login2, r.login2) << r.w << "x" << r.h;
    EXPECT_FLOAT_EQ(fit.login1, r.login1) << r.w << "x" << r.h;
    EXPECT_FLOAT_EQ(fit.login1Z, r.login1Z) << r.w << "x" << r.h;
    EXPECT_FLOAT_EQ(fit.shop, r.shop) << r.w << "x" << r.h;
  }
  // Set before the scene loads, so the popups are scaled for this shape: aspect 216, the first row
  // of the table.
  gf::Screen::width = 200;
  gf::Screen::height = 433;
  OpenHome();
  EXPECT_FLOAT_EQ(Popup()->_popupShop->localScale.x, 0.95f);
  EXPECT_FLOAT_EQ(Popup()->_popupLogin1->localScale.x, 0.75f);
}

TEST_F(HomeShopTest, TheMusicSwitchPressedTwiceComesBackAndTheSoundSwitchSetsTheVolumeAtOnce) {
  OpenHome();
  Tap("ClickedSettings");
  RunFor(0.4);
  EXPECT_EQ(gf::UiState::TopPanel(), "SettingsPanel");
  auto* panel = gf::GameObject::Find("SettingsPanel")->GetComponent<ButtonActionController>();
  auto* musicButton = gf::GameObject::Find("SettingsPanel")->FindChild("Card/Music")->GetComponent<gf::ui::Button>();
  ASSERT_EQ(gf::PlayerPrefs::GetInt("MUSIC"), 1);
  // Read from the button rather than written out, so the test asks only that two presses restore
  // whatever picture was there.
  const std::string firstPicture = musicButton->sprite;
  Tap("ButtonMusicClicked");
  EXPECT_EQ(gf::PlayerPrefs::GetInt("MUSIC"), 0);
  EXPECT_EQ(MusicController::Music->audiosource.volume(), 0.f);
  EXPECT_EQ(musicButton->sprite, "art/buttons/music_off");
  Tap("ButtonMusicClicked");
  EXPECT_EQ(gf::PlayerPrefs::GetInt("MUSIC"), 1);
  EXPECT_EQ(MusicController::Music->audiosource.volume(), 1.f);
  EXPECT_EQ(musicButton->sprite, firstPicture);
  EXPECT_EQ(panel->musicPicture(), firstPicture);
  // Despite its name this action flips SOUND, not MUSIC, which is why the music volume is checked
  // again afterwards.
  Tap("ButtonBackgroundMusicClicked");
  EXPECT_EQ(gf::PlayerPrefs::GetInt("SOUND"), 0);
  EXPECT_EQ(SoundController::Sound->audiosource.volume(), 0.f);
  EXPECT_EQ(MusicController::Music->audiosource.volume(), 1.f) << "the music plays on";
  Tap("ClickedCloseSettings");
  EXPECT_EQ(gf::UiState::TopPanel(), "");
}

TEST_F(HomeShopTest, SharingWithoutAPictureGivesANoticeAndEmptyLinksOpenNothing) {
  OpenHome();
  services->screenshotPath = "";
  audio->Forget();
  Tap("ShareBtn");
  Frames(3);
  EXPECT_NE(gf::UiState::lastNotice().find("could not be saved"), std::string::npos);
  ASSERT_FALSE(audio->effectsPlayed().empty());
  EXPECT_EQ(audio->effectsPlayed().front().clip, "CameraSound") << "the share button plays the camera, not the click";
  Tap("ClickedMoreGame");
  RunFor(0.2);
  EXPECT_TRUE(services->openedLinks.empty()) << "the empty link opens nothing";
}

TEST_F(HomeShopTest, TheSupportMailButtonOpensTheSupportMail) {
  std::vector<std::string> opened;
  // The recorder writes into the local vector through a pointer, so it must not stay installed
  // once this test returns.
  gf::System::Install(std::make_unique<RecordingSystem>(&opened));
  OpenHome();
  Tap("ClickedSettings");
  RunFor(0.5);
  Tap("SendEmail");
  // Removed before the assertions, since a failing ASSERT_EQ returns at once and would leave the
  // recorder pointing at a destroyed vector.
  gf::System::Install(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u) << opened[0];
}

}  // namespace
