// The deposit panel: shown for a package, over the current scene, and closed again.
#include "paycentre/deposit_info_ui.hpp"

#include <gtest/gtest.h>

#include "engine/ui_state.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_start.hpp"
#include "paycentre/function_define.hpp"
#include "platform/settings/player_prefs.hpp"

#include <unistd.h>
#include <filesystem>
#include "paycentre/notice_toast.hpp"
#include "util/helper_funcs.hpp"
#include "deposit_screens_fixture.hpp"

using DepositInfoUITest = DepositScreens;

// Follows a purchase from the deposit panel to the journal that records it. The first tests open
// the panel for a package, read its price and channel buttons, and check which panel is on top as
// the card form takes over. The later ones cover the on-screen notice and the crediting of orders,
// where a FunctionDefine object carries the credit to its subscribers and the journal, kept in the
// player settings, remembers which orders are done. The journal tests open a settings store in a
// temporary folder of their own.
TEST_F(DepositInfoUITest, ShowKeepsThePackageAndOpensThePanel) {
  ASSERT_NE(DepositInfoUI::Instance, nullptr);
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());
  EXPECT_EQ(gf::UiState::TopPanel(), "");
  NetWork::Commodity c;
  c.id = 2;
  c.amount = 6.99;
  c.productId = "Package699Gems";
  DepositInfoUI::Instance->Show(c);
  EXPECT_TRUE(DepositInfoUI::Instance->IsShown());
  EXPECT_EQ(DepositInfoUI::Instance->commodity.productId, "Package699Gems");
  EXPECT_EQ(gf::UiState::TopPanel(), "DepositInfoUI");
  DepositInfoUI::Instance->Hide();
  EXPECT_EQ(gf::UiState::TopPanel(), "");
  auto* first = DepositInfoUI::Instance;
  DepositStart::CreateObjects();  // a second call makes no second panel
  EXPECT_EQ(DepositInfoUI::Instance, first);
}

TEST_F(DepositInfoUITest, PriceTextChannelsAndClose) {
  NetWork::Commodity c;
  // The price goes up to the next cent instead of to the nearest: 1.2301 shows as 1.24, not 1.23.
  // Below, 5.5 shows without a padded zero.
  c.amount = 1.2301;
  DepositInfoUI::Instance->Show(c);
  EXPECT_EQ(DepositInfoUI::Instance->text_amount->text, "$1.24");
  c.amount = 5.5;
  DepositInfoUI::Instance->Show(c);  // shown again for another package: its price
  EXPECT_EQ(DepositInfoUI::Instance->text_amount->text, "$5.5");
  // The action texts are the channel keys, of the same kind as the one handed to OnCharge below.
  EXPECT_EQ(DepositInfoUI::Instance->OnPaypal->action, "paypal");
  EXPECT_EQ(DepositInfoUI::Instance->OnCredit->action, "credit_card");
  DepositInfoUI::Instance->OnCharge("bitcoin");  // any other key does nothing
  EXPECT_TRUE(DepositInfoUI::Instance->IsShown());
  DepositInfoUI::Instance->OnCredit->Click();  // the card form takes over
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());
  EXPECT_EQ(gf::UiState::TopPanel(), "CreditCardUI");
  // CloseUI only closes the form, unlike its OnCloseBtn, which brings the deposit panel back.
  CreditCardUI::Instance->CloseUI();  // closing without going back
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());
  DepositInfoUI::Instance->Show(c);
  DepositInfoUI::Instance->closeBtn->Click();
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());
}

TEST_F(DepositInfoUITest, NotificationsAreShownOnScreenForAWhile) {
  HelperFuncs::ShowNotification("<color=#00FFDFFF>Failed</color>");
  ASSERT_NE(NoticeToast::Instance, nullptr);
  EXPECT_TRUE(NoticeToast::Instance->IsShown());
  EXPECT_EQ(NoticeToast::Instance->Text(), "<color=#00FFDFFF>Failed</color>");
  EXPECT_EQ(gf::UiState::lastNotice(), "<color=#00FFDFFF>Failed</color>");
  // 180 frames are 3 s, by which time the notice must have gone by itself.
  Frame(60 * 3);
  EXPECT_FALSE(NoticeToast::Instance->IsShown());
}

TEST_F(DepositInfoUITest, JournalCreditsEachOrderOnceAndSurvivesADamagedStore) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // store.
  const auto dir = std::filesystem::temp_directory_path() / ("gemfall_journal_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  gf::PlayerPrefs::Open((dir / "settings.db").string());
  int credits = 0;
  auto* go = gf::GameObject::Create("FunctionDefine");
  auto* fd = go->AddComponent<FunctionDefine>();
  // The subscriber stands in for the game: it counts the calls and adds 500 gems, so a double
  // credit would show in both numbers.
  fd->chargeSuccessCallBackParams1.Add(this, [&](const NetWork::Commodity&) {
    ++credits;
    gf::PlayerPrefs::SetInt("Gems", gf::PlayerPrefs::GetInt("Gems") + 500);
  });
  NetWork::Commodity c;
  c.productId = "Package99Gems";
  DepositOrder o;
  o.key = "A";
  o.path = DepositJournal::PathPayCentre;
  o.commodity = c;
  DepositJournal::Open(o);
  EXPECT_EQ(DepositJournal::OpenOrders().size(), 1u);
  EXPECT_TRUE(DepositJournal::Credit("A", c));
  EXPECT_FALSE(DepositJournal::Credit("A", c));  // the same order again: nothing
  EXPECT_EQ(credits, 1);
  // 500 and not 1000: the refused second call never reached the subscriber.
  EXPECT_EQ(gf::PlayerPrefs::GetInt("Gems"), 500);
  EXPECT_TRUE(DepositJournal::OpenOrders().empty());

  gf::PlayerPrefs::SetString(DepositJournal::StoreKey, "{not json");
  // Order "B" was never opened, and the stored journal cannot be read. The credit still goes
  // through and leaves a fresh record, so a repeat can be recognised.
  EXPECT_TRUE(DepositJournal::Credit("B", c));  // a damaged journal never stops a credit
  EXPECT_EQ(credits, 2);
  // Stops the test here if there is no record, because the next line dereferences the result.
  ASSERT_TRUE(DepositJournal::Find("B"));
  EXPECT_EQ(DepositJournal::Find("B")->state, "credited");
  // The store is closed before its folder is deleted, so no open file is left behind in it.
  gf::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}

TEST_F(DepositInfoUITest, APaidOrderWithNobodyToCreditItStaysOpen) {
  const auto dir = std::filesystem::temp_directory_path() / ("gemfall_journal2_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  gf::PlayerPrefs::Open((dir / "settings.db").string());
  // No subscriber is added, and that is the whole point of the case.
  gf::GameObject::Create("FunctionDefine")->AddComponent<FunctionDefine>();
  DepositOrder o;
  o.key = "C";
  DepositJournal::Open(o);
  // Credit returns false here as it does for a repeated order. OpenOrders tells the two apart:
  // this order is still listed and can be credited later, while a credited one is gone from the
  // list.
  EXPECT_FALSE(DepositJournal::Credit("C", o.commodity));
  EXPECT_EQ(DepositJournal::OpenOrders().size(), 1u);
  gf::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}
