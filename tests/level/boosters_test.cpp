// The seven boosters on the play scene's top panel: prices read from the labels, the shop for a
// shortage or a pause, the money pop-up, announcements holding the clocks, the freeze, the keys,
// the chosen-button states and the in-level shop.
#include <gtest/gtest.h>

#include "board/board_scenes.hpp"
#include "board/editor_match.hpp"
#include "board/touch.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/all_services_controls.hpp"
#include "platform/services/mobile_services.hpp"
#include "level/booster_buttons.hpp"
#include "level/brio_effect_money.hpp"
#include "level/freeze_particles.hpp"
#include "level/top_panel_view.hpp"
#include "level/tween_sprite.hpp"
#include "level_fixture.hpp"
#include "progress/player_data_serializer.hpp"
#include "util/global_consts.hpp"

namespace {

using Handler = void (*)(Menu&);  // a plain function: g++ 12 UBSan misreads calls through member pointers

class Boosters : public LevelScene {
 protected:
  // An Arcade level whose clock runs (the opening is over).
  void Running(int mode = 1, float seconds = 60) {
    // Mode 1 is Arcade and 0 is Classic. The 5.2 s outlast the opening, so the clock has already
    // run a little when this returns, and tests take their own reading instead of relying on the
    // starting seconds.
    Play(mode, 3, seconds);
    Seconds(5.2);
    ASSERT_TRUE(Menu::isRun);
  }
  // Moves the count by the difference through the ordinary add and remove calls. At most one of
  // the two branches acts, because after the first the counts are equal.
  static void SetCoins(int n) {
    DataManager* dm = DataManager::Instance;
    if (dm->Coins() > n) dm->RemoveCoins(dm->Coins() - n);
    if (dm->Coins() < n) dm->AddCoins(n - dm->Coins());
  }
  // The menu's own state and the stack of panels must agree that the shop is open.
  bool ShopShown() const { return menu->shopOpen() && gf::UiState::TopPanel() == "InLevelShop"; }
  // Counts only children with a CaptionCopy component, so another object of the same name is not
  // taken for a copy. Without a Captions object the count is 0.
  static int Copies(const char* caption) {
    int n = 0;
    if (gf::GameObject* holder = gf::GameObject::Find("Captions"))
      for (gf::GameObject* c : holder->children()) n += c->name == caption && c->GetComponent<CaptionCopy>() != nullptr;
    return n;
  }
  // Looks through the direct children of TopPanel, which must exist. A null result means that no
  // pop-up is showing, either because nothing was bought or because it has risen and gone.
  static BrioEffectMoney* PopUp() {
    gf::GameObject* top = gf::GameObject::Find("TopPanel");
    for (gf::GameObject* c : top->children())
      if (auto* p = c->GetComponent<BrioEffectMoney>()) return p;
    return nullptr;
  }
};

struct Buy {
  // The booster's index, shared by PriceOf, the price labels, btnUsable, circleShown and
  // effectShown.
  int j;
  Handler handler;
  int* flag;  // nullptr: acts at once
};
// Index 0 is missing because Swap is started through Touch and needs a real board. SwapBooster
// covers it.
const Buy kBuys[] = {{1, [](Menu& m) { m.ClickedIsGodLightingItem(); }, &Menu::isGodLighting},
                     {2, [](Menu& m) { m.ClickedIsBoomItem(); }, &Menu::isBoom},
                     {3, [](Menu& m) { m.ClickedIsRowlightingItem(); }, &Menu::isRowLighting},
                     {4, [](Menu& m) { m.ClickedIsColumnlightingItem(); }, &Menu::isColumnLighting},
                     {5, [](Menu& m) { m.ClickedIsTimeBonuslightingItem(); }, nullptr},
                     {6, [](Menu& m) { m.ClickedIsFreezeTimeItem(); }, nullptr}};

TEST_F(Boosters, ExactlyThePriceBuysAndLeavesNothingOneGemLessOpensTheShop) {
  for (const Buy& b : kBuys) {
    SCOPED_TRACE(b.j);
    // Starts a new level for each booster, so that the armed flag and the held clock of the
    // previous purchase do not carry over.
    Running();
    const int price = menu->PriceOf(b.j);
    ASSERT_GT(price, 0);
    // One gem short: the count must not move, the shop opens, and there is neither an announcement
    // nor a money pop-up.
    SetCoins(price - 1);
    b.handler(*menu);
    EXPECT_EQ(Coins(), price - 1);
    EXPECT_TRUE(ShopShown());
    if (b.flag) {
      EXPECT_EQ(*b.flag, 0);
    }
    EXPECT_FALSE(menu->isFreezeTime);
    EXPECT_EQ(PopUp(), nullptr);
    menu->ClickedCloseShop();
    EXPECT_TRUE(Menu::isRun);

    // The exact price is enough, so the comparison has to include equality.
    SetCoins(price);
    b.handler(*menu);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(ShopShown());
    if (b.flag) {
      EXPECT_EQ(*b.flag, 1);
    }
    EXPECT_EQ(menu->_coinInMain, "0");
    EXPECT_TRUE(menu->isFreezeTime);  // the announcement holds the clocks
    for (int k = 0; k < Menu::kBoosters; ++k) {
      // After a purchase the chosen booster's button is the only one left usable, and its ring and
      // glow are the only ones shown.
      EXPECT_EQ(menu->btnUsable[k], k == b.j) << k;
      EXPECT_EQ(menu->circleShown[k] && menu->effectShown[k], k == b.j) << k;
    }
  }
}

TEST_F(Boosters, PressedWhilePausedOrWithTheShopOpenChargesNothing) {
  Running();
  const int before = Coins();
  Touch::isPause = true;  // the pause panel is open
  menu->ClickedIsBoomItem();
  EXPECT_TRUE(ShopShown());
  EXPECT_EQ(Menu::isBoom, 0);
  // A second press while the shop is open must neither charge nor close it.
  menu->ClickedIsTimeBonuslightingItem();  // pressed again with the shop open
  EXPECT_TRUE(ShopShown());
  EXPECT_EQ(Coins(), before);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_TRUE(EditorMatch::down);
  const float t = MapLoader::time;
  Seconds(2);
  EXPECT_EQ(MapLoader::time, t);  // the clock stands while the shop is open
  menu->ClickedCloseShop();
  // The test set the pause flag without calling OpenPause, so closing the shop lifts the pause and
  // starts the clock. When OpenPause was called first, the game stays paused.
  EXPECT_FALSE(Touch::isPause);
  EXPECT_FALSE(EditorMatch::down);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_EQ(Menu::buyIAP, 0);
}

TEST_F(Boosters, NothingIsSoldOnceTheLevelIsOverOrForABrokenLabel) {
  Running();
  const int before = Coins();
  menu->_txts[2]->text = "4O";  // a letter O, not a zero
  menu->ClickedIsBoomItem();
  // Taken as a price, a negative number would add gems. Like the unreadable label it sells
  // nothing, and it does not open the shop either, since this is no shortage.
  menu->_txts[3]->text = "-30";
  menu->ClickedIsRowlightingItem();
  EXPECT_EQ(Menu::isBoom + Menu::isRowLighting, 0);
  EXPECT_FALSE(ShopShown());
  // The column's own label is untouched, so the refusal that follows comes from the finished
  // level.
  Menu::IsWin = true;
  menu->ClickedIsColumnlightingItem();
  EXPECT_EQ(Menu::isColumnLighting, 0);
  EXPECT_EQ(Coins(), before);
}

TEST_F(Boosters, TheLabelIsReadAtEachPurchase) {
  Running();
  SetCoins(2000);
  // The price is taken from the label at the moment of purchase, so 2000 - 1234 leaves 766.
  menu->_txts[2]->text = "1234";
  menu->ClickedIsBoomItem();
  EXPECT_EQ(Coins(), 766);
  BrioEffectMoney* pop = PopUp();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->text, "-1,234");
  EXPECT_EQ(pop->fontSize, 40);
  // The pop-up is scattered by up to 50 to each side, so its place is checked as a range.
  EXPECT_GE(pop->offset.x, -50);
  EXPECT_LE(pop->offset.x, 50);
  EXPECT_GE(pop->offset.y, -50);
  EXPECT_LE(pop->offset.y, 50);
  const float y0 = pop->gameObject()->localPosition.y;
  // It starts almost transparent, is nearly opaque after 1 s while rising, and has been removed by
  // 2.2 s.
  EXPECT_LT(pop->opacity(), 0.05f);
  Seconds(1);
  EXPECT_GT(pop->opacity(), 0.95f);
  EXPECT_GT(pop->gameObject()->localPosition.y, y0);
  Seconds(1.2);
  EXPECT_EQ(PopUp(), nullptr);  // gone at the end of its rise
  // Spaces around the number are accepted: 766 - 40 is 726.
  menu->_txts[2]->text = " 40 ";
  menu->ClickedIsBoomItem();
  EXPECT_EQ(Coins(), 726);
}

TEST(MoneyPopUp, FontSizeAndText) {
  struct Case {
    float price;
    int size;
  };
  // price / 5 + 35 within 15..40, ties to the even size
  const Case cases[] = {{0, 35}, {50, 40}, {1234, 40}, {12, 37}, {2.5f, 36}, {7.5f, 36}, {-150, 15}, {-1000, 15}};
  // A price of 12 gives 37.4 and so 37. Prices of 2.5 and 7.5 give 35.5 and 36.5, and both ties go
  // to 36. A price of 50 gives 45 and is held at 40, and -150 gives 5 and is raised to 15.
  for (const Case& c : cases) EXPECT_EQ(BrioEffectMoney::FontSizeFor(c.price), c.size) << c.price;
  EXPECT_EQ(BrioEffectMoney::TextFor(0), "-0");
  EXPECT_EQ(BrioEffectMoney::TextFor(50), "-50");
  EXPECT_EQ(BrioEffectMoney::TextFor(1234), "-1,234");
}

TEST_F(Boosters, ArmedAnnouncementHoldsTheClockFor2Point3SecondsWithItsCaptions) {
  Running();
  menu->ClickedIsBoomItem();
  // The captions are copies made for the announcement, so they are counted after frames have run.
  Frames(2);
  EXPECT_EQ(Copies("AresBombTxt"), 1);
  EXPECT_EQ(Copies("alreadyUseTxt"), 1);
  const float t = MapLoader::time;
  // Just short of the 2.3 s hold. The next 0.2 s crosses its end, and the half second after that
  // shows the clock running again.
  Seconds(2.2);
  EXPECT_EQ(MapLoader::time, t);
  EXPECT_TRUE(menu->isFreezeTime);
  Seconds(0.2);
  EXPECT_FALSE(menu->isFreezeTime);
  Seconds(0.5);
  EXPECT_LT(MapLoader::time, t);
  Seconds(1);
  EXPECT_EQ(Copies("AresBombTxt"), 0);  // each copy goes after its last stage
  EXPECT_EQ(Copies("alreadyUseTxt"), 0);
}

TEST_F(Boosters, TimeBonusAddsTwentySecondsAndFreesTheButtonsTwoSecondsLater) {
  Running(1, 60);
  // Leaves about 35 s on the clock, so the time after the bonus is still below the level's 60 s.
  Seconds(25);
  const float t = MapLoader::time;
  menu->ClickedIsTimeBonuslightingItem();
  // The bonus acts by itself and waits for no tap on the board, so its flag is not left armed.
  EXPECT_EQ(Menu::isTimeBonus, 0);
  EXPECT_EQ(Copies("TimeBonus"), 1);
  Seconds(1.8);
  EXPECT_NEAR(MapLoader::time, t + 20, 0.5);
  EXPECT_FALSE(menu->btnUsable[1]);
  // 2.1 s after the purchase, just past the moment at which the buttons are freed.
  Seconds(0.3);
  for (int k = 0; k < Menu::kBoosters; ++k) EXPECT_TRUE(menu->btnUsable[k]) << k;
}

TEST_F(Boosters, TimeBonusInClassicOnlyHoldsTheClassicClockForItsAnnouncement) {
  Running(0);
  const float t = menu->timeForEndless;
  menu->ClickedIsTimeBonuslightingItem();
  Seconds(1.8);
  EXPECT_EQ(menu->timeForEndless, t);
  // 3 s have passed and the clock lost 1.1 s, so it was held for about 1.9 s. No seconds were
  // added, as they are in Arcade.
  Seconds(1.2);
  EXPECT_NEAR(menu->timeForEndless, t - 1.1f, 0.05f);
}

TEST_F(Boosters, SecondFreezeSixSecondsIntoTheFirstEndsWithTheFirst) {
  Running();
  SetCoins(200);
  // Gives the menu a background object to tint.
  menu->background = gf::GameObject::Create("Background");
  auto* fx = menu->particleFreeSpin->GetComponent<FreezeParticles>();
  const float t = MapLoader::time;
  menu->ClickedIsFreezeTimeItem();
  EXPECT_TRUE(fx->isPlaying());
  Seconds(0.7);
  const gf::Color tint = menu->backgroundColor;
  EXPECT_LT(tint.r, 0.9f);  // the background runs through the icy colours
  EXPECT_GT(fx->flakes(), 0);
  // Together with the 0.7 s above this is 6 s into the first freeze, so the second would last
  // until second 16.
  Seconds(5.3);
  EXPECT_EQ(MapLoader::time, t);
  menu->ClickedIsFreezeTimeItem();
  // 10.1 s after the first purchase. The end of the first freeze clears the shared state although
  // the second was paid for and is not over.
  Seconds(4.1);  // the first freeze's end
  EXPECT_FALSE(menu->isFreezeTime);
  EXPECT_EQ(Menu::isUsedFreeze, 0);
  EXPECT_FALSE(fx->isPlaying());
  Seconds(1);
  EXPECT_LT(MapLoader::time, t - 0.5f);  // the clock runs although the second's 10 s are not over
  EXPECT_EQ(Coins(), 100);
  // Now 12.3 s in, past the 2 s that the background takes to turn white after the first end at 10
  // s.
  Seconds(1.2);
  EXPECT_GT(menu->backgroundColor.r, 0.99f);  // white again 2 s after the first's end
  // 16.3 s in, past the second freeze's own end, which finds the state already cleared and must
  // not disturb it.
  Seconds(4);  // the second freeze's own end
  EXPECT_FALSE(menu->isFreezeTime);
  EXPECT_EQ(Menu::isUsedFreeze, 0);
  Seconds(2.1);
  EXPECT_GT(menu->backgroundColor.r, 0.99f);
  EXPECT_GT(menu->backgroundColor.b, 0.99f);
}

// An announcement and a freeze both use isFreezeTime, so the one that ends first must not release
// the clock for the other. The row's 2.3 s end well inside the freeze's 10 s.
TEST_F(Boosters, FreezeOutlastsAnAnnouncementThatEndsDuringIt) {
  Running();
  SetCoins(200);
  menu->ClickedIsFreezeTimeItem();
  menu->ClickedIsRowlightingItem();
  const float t = MapLoader::time;
  Seconds(4);  // the row announcement ended after 2.3 s
  EXPECT_TRUE(menu->isFreezeTime);
  EXPECT_EQ(MapLoader::time, t);
  // 10.2 s after the freeze was bought, just past its end.
  Seconds(6.2);
  EXPECT_FALSE(menu->isFreezeTime);
}

TEST_F(Boosters, KeysArmSeveralBoostersAtOnceEvenWithTheButtonsUnusable) {
  Running();
  SetCoins(500);
  // Makes the buttons of the four boosters unusable. The keys do not consult that state, so they
  // buy all the same.
  menu->CheckForChoosenBtns(6);
  for (gf::Key k : {gf::Key::Space, gf::Key::A, gf::Key::S, gf::Key::D}) gf::Input::KeyPress(k);
  // The key presses are handled in this one frame, so four purchases are made in it.
  Frames(1);
  EXPECT_EQ(Menu::isColumnLighting, 1);
  EXPECT_EQ(Menu::isRowLighting, 1);
  EXPECT_EQ(Menu::isBoom, 1);
  EXPECT_EQ(Menu::isGodLighting, 1);
  EXPECT_EQ(Coins(), 500 - 30 - 30 - 40 - 60);
}

TEST_F(Boosters, KeysTypedIntoAFieldBuyNothing) {
  Running();
  auto* field = gf::GameObject::Create("Field")->AddComponent<gf::ui::TextInput>();
  field->Place(gf::ui::Anchor::Center, {0, 0}, {400, 100});
  Frames(1);
  // With the focus on a text field the same four keys belong to the field, so none of them may
  // reach the boosters.
  gf::ui::EventSystem::SetFocus(field);
  const int before = Coins();
  for (gf::Key k : {gf::Key::Space, gf::Key::A, gf::Key::S, gf::Key::D}) gf::Input::KeyPress(k);
  Frames(1);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Menu::isBoom + Menu::isRowLighting + Menu::isColumnLighting + Menu::isGodLighting, 0);
  EXPECT_FALSE(menu->shopOpen());
  // The focus is held outside this test's objects, so it is cleared before the field goes away.
  gf::ui::EventSystem::SetFocus(nullptr);
}

TEST_F(Boosters, ShopOpenedOverThePausePanelLeavesTheGamePausedWhenItCloses) {
  Running();
  // OpenPause makes the difference here: the shop then lies over an open pause panel, and closing
  // it returns to the pause and not to play.
  menu->OpenPause();
  Touch::isPause = true;  // as the pause button leaves it
  gf::Time::timeScale = 0;
  Menu::isRun = false;
  menu->ClickedIsBoomItem();
  EXPECT_TRUE(menu->shopOpen());
  menu->ClickedCloseShop();
  EXPECT_TRUE(Touch::isPause);
  EXPECT_FALSE(Menu::isRun);
  const int before = Coins();
  menu->ClickedIsBoomItem();  // still paused: the shop again, nothing charged
  EXPECT_TRUE(menu->shopOpen());
  EXPECT_EQ(Coins(), before);
}

TEST_F(Boosters, ButtonsShowThePressAndAnUnusableOneTakesNone) {
  Running();
  // The test turns world positions into screen points, which needs a main camera in the scene.
  auto* cam = gf::GameObject::Create("Main Camera")->AddComponent<gf::Camera>();
  cam->orthographicSize = 7.2f;
  // Positions are read after the slide, or the presses would land where the buttons no longer are.
  Seconds(1);  // the booster row has slid in
  auto* view = gf::GameObject::Find("TopPanel")->GetComponent<TopPanelView>();
  gf::GameObject* bomb = gf::GameObject::Find("Booster2");
  const gf::Vec2 at = gf::Camera::main->WorldToScreenPoint(bomb->position());
  gf::Input::PointerPress(at);
  Frames(2);  // the view draws it from the next frame
  EXPECT_EQ(view->buttons->pressed(), bomb);
  EXPECT_LT(bomb->localScale.x, 1.f);
  EXPECT_LT(view->boosterIcons[2]->color.r, 0.8f);
  EXPECT_EQ(Menu::isBoom, 0);  // a press alone buys nothing
  gf::Input::PointerRelease(at);
  Frames(2);
  EXPECT_EQ(view->buttons->pressed(), nullptr);
  EXPECT_EQ(bomb->localScale.x, 1.f);
  // The purchase happens on release over the same button. While the pointer is down the button
  // only shrinks and darkens.
  EXPECT_EQ(Menu::isBoom, 1);
  // The chosen booster's ring and glow show; another button takes no press now.
  EXPECT_TRUE(view->circles[2]->activeSelf());
  EXPECT_TRUE(view->glows[2]->activeSelf());
  // Buying the bomb left button 2 as the only usable booster, so a full press and release on the
  // row buys nothing.
  gf::GameObject* row = gf::GameObject::Find("Booster3");
  const gf::Vec2 rowAt = gf::Camera::main->WorldToScreenPoint(row->position());
  gf::Input::PointerPress(rowAt);
  Frames(2);
  EXPECT_EQ(view->buttons->pressed(), nullptr);
  gf::Input::PointerRelease(rowAt);
  Frames(2);
  EXPECT_EQ(Menu::isRowLighting, 0);
  // The pause button shows its press too.
  gf::GameObject* pause = gf::GameObject::Find("PauseBtn");
  const gf::Vec2 pauseAt = gf::Camera::main->WorldToScreenPoint(pause->position());
  gf::Input::PointerPress(pauseAt);
  Frames(2);
  EXPECT_EQ(view->buttons->pressed(), pause);
  EXPECT_LT(view->pauseIcon->color.r, 0.8f);
  gf::Input::PointerRelease(pauseAt);
  Frames(2);
  EXPECT_EQ(view->pauseIcon->color.r, 1.f);
}

TEST_F(Boosters, ShopShowsTheGemsAndTheAdOnlyWhenOneIsReadyAndAWatchedAdGivesTen) {
  auto layer = std::make_unique<gf::services::NullMobileServices>();
  // Install takes ownership of the layer, so this plain pointer is good only until another layer
  // is installed at the end.
  gf::services::NullMobileServices* ads = layer.get();
  gf::services::MobileServices::Install(std::move(layer));
  ads->rewardedReady = false;
  Running();
  AllServicesControls::Create();
  Frames(1);
  SetCoins(1234);
  menu->ClickedShop();
  EXPECT_EQ(menu->_coinShop, "1,234");
  EXPECT_EQ(Menu::buyIAP, 1);
  ASSERT_NE(menu->AdsBtn, nullptr);
  EXPECT_FALSE(menu->AdsBtn->interactable);  // no advertisement ready
  Frames(1);
  auto* count = gf::GameObject::Find("CoinShop");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetComponent<gf::ui::Text>()->text, "1,234");
  ads->rewardedReady = true;
  // The button's state is set when the shop is opened, so readiness that changes while it is open
  // shows only after another call.
  menu->ClickedShop();  // opened again: the button follows the services layer
  EXPECT_TRUE(menu->AdsBtn->interactable);
  menu->AdsBtn->Click();
  EXPECT_EQ(ads->rewardedShown, 1);
  EXPECT_EQ(Menu::isWatchAds, 1);
  // A finished advertisement pays 10 gems, 1234 to 1244, and clears isWatchAds, so a second report
  // of the same end pays nothing.
  ads->FinishRewarded(true);
  EXPECT_EQ(Coins(), 1244);
  EXPECT_EQ(Menu::isWatchAds, 0);
  EXPECT_EQ(menu->_coinInMain, "1,244");
  ads->FinishRewarded(true);  // nothing is on screen any more: no second payout
  EXPECT_EQ(Coins(), 1244);
  gf::Time::timeScale = 1;
  menu->ClickedCloseShop();
  EXPECT_EQ(gf::UiState::TopPanel(), "");
  Seconds(0.5);
  EXPECT_FALSE(gf::GameObject::Find("InLevelShop"));  // hidden after its closing
  // The object that uses the services goes first. The frame after it lets the removal take effect
  // before the layer is taken away.
  gf::GameObject::Destroy(AllServicesControls::Instance->gameObject());
  Frames(1);
  gf::services::MobileServices::Install(nullptr);
}

TEST_F(Boosters, ShopOpenedDuringTheOpeningStartsTheClockOnlyWhenItCloses) {
  Play(1, 3, 60);
  menu->ClickedShop();
  // Longer than the opening, so without the open shop the clock would be running by now. It still
  // shows the full 60 s.
  Seconds(6);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_EQ(MapLoader::time, 60.f);
  menu->ClickedCloseShop();
  EXPECT_TRUE(Menu::isRun);
}

// ---- the top panel's texts and the Classic level-up ----

TEST_F(Boosters, TopPanelShowsTheLevelWithinItsWorldAndItsBestScore) {
  // A world has 99 levels, so level 151 is number 52 of the second world and 297 is number 99 of
  // the third. The last argument is the best score; leaving it out shows 0.
  Play(1, 151, 60, 21, 61500);
  Frames(1);
  auto text = [](const char* name) { return gf::GameObject::Find(name)->GetComponent<gf::TextCaption>()->text; };
  EXPECT_EQ(text("LevelNumber"), "52");
  EXPECT_EQ(text("HightScoreTxt"), "61,500");
  Play(1, 297, 60);
  Frames(1);
  EXPECT_EQ(text("LevelNumber"), "99");
  EXPECT_EQ(text("HightScoreTxt"), "0");
}

TEST_F(Boosters, AfterAClassicLevelUpTheNextOpeningRunsWithTheClockStill) {
  Running(0);
  Menu::scorebar = 5001;  // the bar is full: the level-up starts
  Seconds(1.6);           // the next level's scene has loaded
  // Loading the next level replaces the scene, so the old menu pointer must not be used any more.
  menu = Menu::Find();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MapLoader::MapPlayer.Level, 4);
  EXPECT_FALSE(Menu::isRun);
  Seconds(4.5);
  // The Classic clock stays at its full 100 s through the new opening and starts to fall only when
  // that ends, within the next second.
  EXPECT_EQ(menu->timeForEndless, 100.f);
  Seconds(1);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_LT(menu->timeForEndless, 100.f);
}

}  // namespace

// ---- Swap, on the real board ----

namespace {

// Loads the real play scene and its assets, because Swap rebuilds the board and is called on
// Touch, which has to exist.
class SwapBooster : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
    RegisterBoardScenes();
    // A fixed seed gives the same random sequence in each run.
    gf::Random::InitState(99);
  }
  void Level(int mode) {
    MapLoader::Mode = static_cast<uint8_t>(mode);
    // Arcade takes the third entry of the stored record. Classic has none to take, so a player is
    // made up for it. Both must be set before the scene is loaded.
    if (mode) MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[2];
    else MapLoader::MapPlayer = Player{1, "classic", true, 0, 0};
    gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
    // Outlasts the opening, so the clock runs when the test begins. The menu is looked up only
    // after the load because the scene brings its own.
    Seconds(6);
    menu = Menu::Find();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(Touch::Instance, nullptr);
    ASSERT_TRUE(Menu::isRun);
  }
};

TEST_F(SwapBooster, TwicePressedWithinFourSecondsChargesOnce) {
  Level(1);
  const int price = menu->PriceOf(0);
  const int before = Coins();
  // The charge is made at once, while the board lock and the stopped clock last about a second
  // longer.
  Touch::Instance->ClickedSwap();
  EXPECT_EQ(Coins(), before - price);
  EXPECT_EQ(Touch::isSwap, 1);
  EXPECT_TRUE(EditorMatch::down);  // the board is rebuilt under the lock
  EXPECT_FALSE(Menu::isRun);
  EXPECT_TRUE(menu->btnUsable[0] && !menu->btnUsable[1]);
  Seconds(1.1);
  EXPECT_FALSE(EditorMatch::down);
  EXPECT_TRUE(Menu::isRun);
  for (int k = 0; k < Menu::kBoosters; ++k) EXPECT_TRUE(menu->btnUsable[k]) << k;
  Seconds(1.5);
  Touch::Instance->ClickedSwap();  // 2.6 s after the first: the rebuild's step still runs
  EXPECT_EQ(Coins(), before - price);
  // 4.2 s after the first press the flag is clear again, so the next press is a new purchase and
  // the total is twice the price.
  Seconds(1.6);
  EXPECT_EQ(Touch::isSwap, 0);
  Touch::Instance->ClickedSwap();
  EXPECT_EQ(Coins(), before - 2 * price);
}

TEST_F(SwapBooster, ShortOfGemsOpensTheShopAndClassicHasNoButton) {
  Level(1);
  // Leaves 29 gems, less than Swap costs. The press must not start a rebuild that was not paid
  // for.
  DataManager::Instance->RemoveCoins(Coins() - 29);
  Touch::Instance->ClickedSwap();
  EXPECT_EQ(Coins(), 29);
  EXPECT_EQ(Touch::isSwap, 0);
  EXPECT_TRUE(menu->shopOpen());
  menu->ClickedCloseShop();
  Level(0);
  EXPECT_FALSE(gf::GameObject::Find("Booster0"));  // only Arcade shows Swap
}

}  // namespace
