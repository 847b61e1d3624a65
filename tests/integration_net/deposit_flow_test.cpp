// Whole purchases in one process: the deposit panel, the card form and the web checkout against
// the sandbox, with a scripted web view standing in for the page. Each pays once or not at all,
// and every failure leaves a notice.
#include <gtest/gtest.h>

#include <optional>

#include "engine/input.hpp"
#include "engine/ui_state.hpp"
#include "net_fixture.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "paycentre/deposit_flow.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_recovery.hpp"
#include "paycentre/deposit_start.hpp"
#include "paycentre/web_view_canvas.hpp"
#include "platform/system/system_services.hpp"
#include "support/fault_vfs.hpp"
#include "support/recording_system.hpp"
#include "platform/webview/scripted/scripted_web_view.hpp"

namespace {

using sandbox::Fault;
using sandbox::FaultBody;
namespace wv = gf::webview;

constexpr const char* kQueryPath = "/api/v1/client/orders/query";
constexpr const char* kCommitPath = "/api/charge/webview/commit";
constexpr const char* kLaunchPath = "/api/v1/payments/paypal";


class DepositFlowTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    gf::System::Install(std::make_unique<RecordingSystem>(&opened));
    auto b = std::make_unique<wv::ScriptedBackend>();
    views = b.get();
    wv::WebViews::InstallBackendForTests(std::move(b));
    wv::WebViews::Configure(wv::Mode::InApp, false);
    StartGame();
  }
  void TearDown() override {
    wv::WebViews::Configure(wv::Mode::InApp, true);
    NetFixture::TearDown();
  }
  // The deposit objects and a wallet stand-in that credits the way the services facade does:
  // a stored write inside the crediting call.
  void StartGame() {
    DepositJournal::active.clear();
    CreditCardUI::IsBrowserMode = false;
    DepositStart::CreateObjects();
    FunctionDefine::Instance->chargeSuccessCallBackParams1.Add(this, [this](const NetWork::Commodity& c) {
      ++credits;
      gf::PlayerPrefs::SetInt("Gems", gf::PlayerPrefs::GetInt("Gems") + static_cast<int>(c.RewardDiamond()));
    });
    FunctionDefine::Instance->chargeFailCallBackParams1.Add(this, [this](const NetWork::Commodity&) { ++failures; });
    Frames(2);
  }
  // A fresh process on the same store: everything in memory is gone.
  void Restart() {
    gf::UiState::Reset();
    sandbox::Keys k = keys_;
    k.payCenterUrl = server->BaseUrl();
    NetWork::HttpManager::uniqueAPIs.clear();
    NetWorkPayC::PayCenterManager::uniqueAPIs.clear();
    ConfigureClient(k);
    credits = failures = 0;
    StartGame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Frame() {
    http->Wait(1);
    gf::World::Get().RunFrame(1.0 / 60);
    wv::WebViews::Pump();
  }
  bool Until(const std::function<bool()>& pred, double seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  // Every request settled and nothing more will come: quiet for longer than any wait between
  // attempts (4 game seconds of frames with nothing in flight, no stored write awaited).
  void Settle() {
    int quiet = 0;
    Until([&] {
      const bool busy = !NetWorkPayC::PayCenterManager::uniqueAPIs.empty() || !NetWork::HttpManager::uniqueAPIs.empty() ||
                        http->InFlight() > 0 || gf::PlayerPrefs::CompletionsPending();
      quiet = busy ? 0 : quiet + 1;
      return quiet > 240;
    }, 60);
  }
  static NetWork::Commodity Package() {
    NetWork::Commodity c;
    c.id = 2;
    c.amount = 6.99;
    c.productId = "Package699Gems";
    c.extra_items = std::map<std::string, double>{{"2", 2100}};
    return c;
  }
  void BuyWithPaypal(bool payCenter) {
    FunctionDefine::Instance->isPayCenter = payCenter;
    DepositInfoUI::Instance->Show(Package());
    DepositInfoUI::Instance->OnPaypal->Click();
  }
  wv::ScriptedWebView* LivePage() {
    if (!Until([&] { return WebViewCanvas::Instance->IsShown() && views->newest() && !views->newest()->loads.empty(); }))
      return nullptr;
    return views->newest();
  }
  // Follows a sandbox address as the player's browser would.
  void Visit(const std::string& url) {
    std::optional<gf::HttpResult> page;
    http->Send(gf::HttpCall::Get(url), [&](const gf::HttpResult& r) { page = r; });
    ASSERT_TRUE(Until([&] { return page.has_value(); }));
    ASSERT_EQ(page->status, 200) << url;
  }
  static std::string OrderNoOf(const std::string& checkoutUrl) {
    return checkoutUrl.substr(checkoutUrl.rfind('/') + 1);
  }
  // The player pays (or cancels) on the page, and the page lands on its end address.
  void Finish(wv::ScriptedWebView* page, const std::string& outcome) {
    const std::string end = server->BaseUrl() + "/sandbox/return/" + outcome + "?order_no=" + OrderNoOf(page->loads.back());
    Visit(end);
    page->Navigate(end);
  }
  void FillCard(const std::string& number) {
    auto& u = *CreditCardUI::Instance;
    u.if_cardnumber->inputField->TypeText(number);
    u.if_carddate->inputField->TypeText("12" + std::to_string(CreditCardUI::CurrentYear() % 100 + 2));
    u.if_cardcvc->inputField->TypeText("123");
    u.if_firstname->inputField->TypeText("Ada");
    u.if_lastname->inputField->TypeText("Lovelace");
    u.if_email->inputField->TypeText("ada@example.com");
    Frame();
    ASSERT_TRUE(u.btn_confirm->interactable);
  }
  void BuyWithCard(const std::string& number) {
    DepositInfoUI::Instance->Show(Package());
    DepositInfoUI::Instance->OnCredit->Click();
    ASSERT_TRUE(CreditCardUI::Instance->IsShown());
    FillCard(number);
    CreditCardUI::Instance->btn_confirm->Click();
  }
  int Gems() { return gf::PlayerPrefs::GetInt("Gems"); }
  std::string Store() const { return (dir_ / "settings.db").string(); }
  std::optional<DepositOrder> Newest() {
    const auto all = DepositJournal::All();
    if (all.empty()) return std::nullopt;
    return all.back();
  }
  std::string Notice() { return gf::UiState::lastNotice(); }

  std::vector<std::string> opened;
  wv::ScriptedBackend* views = nullptr;
  int credits = 0, failures = 0;
};

TEST_F(DepositFlowTest, PaypalOnThePayCentreIsCreditedOnceAndClosesThePanel) {
  BuyWithPaypal(true);
  auto* page = LivePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(gf::UiState::TopPanel(), "WebViewCanvas");
  EXPECT_NE(page->loads[0].find("/sandbox/checkout/"), std::string::npos);
  EXPECT_TRUE(page->spinner);
  ASSERT_EQ(DepositJournal::OpenOrders().size(), 1u);  // written down before the page opened
  Finish(page, "paid");
  page->SetAddress(page->url() + "#again");  // the end address seen twice within a second
  Settle();
  EXPECT_EQ(server->Hits(kQueryPath), 1);
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(Gems(), 2100);
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());
  EXPECT_FALSE(WebViewCanvas::Instance->IsShown());
  EXPECT_EQ(views->views().size(), 0u);  // the page's view is gone once the checkout closed
  EXPECT_TRUE(DepositJournal::OpenOrders().empty());
  DepositRecovery::Instance->Recover();  // asking again finds nothing to do
  Settle();
  EXPECT_EQ(credits, 1);
}

TEST_F(DepositFlowTest, PaypalCompleteStepQueriesAtOnceWithoutAPage) {
  server->SetPaypalStep("complete");
  BuyWithPaypal(true);
  Settle();
  EXPECT_EQ(views->created(), 0);
  EXPECT_EQ(credits, 1);
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());
}

TEST_F(DepositFlowTest, PaypalOnTheGameServerCommitsItsOwnOrderIdAndLeavesThePanelOpen) {
  BuyWithPaypal(false);
  auto* page = LivePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(server->Hits("/api/v1/payments/paypal"), 0);
  Finish(page, "paid");
  Settle();
  EXPECT_EQ(server->Hits(kCommitPath), 1);
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(Gems(), 2100);
  EXPECT_TRUE(DepositInfoUI::Instance->IsShown());
  EXPECT_TRUE(server->Rejections().empty());
}

TEST_F(DepositFlowTest, CardPageRunsItsScriptAndPaysOnce) {
  BuyWithCard(sandbox::kPayingCard);
  auto* page = LivePage();
  ASSERT_NE(page, nullptr);
  Until([&] { return page->scripts.size() >= 2; });
  ASSERT_GE(page->scripts.size(), 2u);
  EXPECT_TRUE(page->scripts[0].added);
  EXPECT_NE(page->scripts[0].text.find("function all"), std::string::npos);
  EXPECT_EQ(page->scripts[1].text, "setTimeout(all,1000);");
  Finish(page, "paid");
  Settle();
  EXPECT_EQ(credits, 1);
  EXPECT_FALSE(CreditCardUI::Instance->IsShown());
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());  // a paid card order does not go back
  // The journal never holds card data.
  const std::string journal = gf::PlayerPrefs::GetString(DepositJournal::StoreKey);
  EXPECT_EQ(journal.find("4242"), std::string::npos);
  EXPECT_EQ(journal.find("123\""), std::string::npos);
}

TEST_F(DepositFlowTest, CardStepsCompleteBrowserAndWaitForm) {
  BuyWithCard(sandbox::kCompleteCard);
  Settle();
  EXPECT_EQ(credits, 1);
  EXPECT_FALSE(CreditCardUI::Instance->IsShown());

  BuyWithCard(sandbox::kBrowserCard);
  Settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(CreditCardUI::IsBrowserMode);
  EXPECT_TRUE(CreditCardUI::Instance->IsShown());
  Visit(server->BaseUrl() + "/sandbox/return/paid?order_no=" + OrderNoOf(opened[0]));
  gf::Input::FocusGained();  // the player comes back to the game
  Settle();
  EXPECT_FALSE(CreditCardUI::IsBrowserMode);
  EXPECT_EQ(credits, 2);
  EXPECT_FALSE(CreditCardUI::Instance->IsShown());

  BuyWithCard(sandbox::kWaitFormCard);
  Settle();
  EXPECT_EQ(credits, 2);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Notice(), DepositFlow::kFailedNotice);
  EXPECT_TRUE(CreditCardUI::Instance->IsShown());
}

TEST_F(DepositFlowTest, FailuresCreditNothingAndAlwaysTellThePlayer) {
  struct Case {
    const char* name;
    std::function<void(wv::ScriptedWebView*)> act;
    int failures;  // charge-result failure calls
    const char* notice;
  };
  const Case cases[] = {
      {"cancelled page", [this](wv::ScriptedWebView* p) { Finish(p, "cancelled"); }, 1,
       DepositFlow::kFailedNotice},
      {"closed before its end", [](wv::ScriptedWebView* p) { p->RequestClose(); }, 1,
       DepositFlow::kFailedNotice},
      {"answer 500",
       [this](wv::ScriptedWebView* p) {
         server->SetFault(kQueryPath, Fault{0, 500, FaultBody::Normal, -1, 0});
         Finish(p, "paid");
       },
       1, DepositFlow::kFailedNotice},
      {"no answer",
       [this](wv::ScriptedWebView* p) {
         server->SetFault(kQueryPath, Fault{0, 0, FaultBody::Drop, -1, 0});
         Finish(p, "paid");
       },
       0, DepositFlow::kNoAnswerNotice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf::UiState::Notice("");
    credits = failures = 0;
    BuyWithPaypal(true);
    auto* page = LivePage();
    ASSERT_NE(page, nullptr);
    c.act(page);
    Settle();
    EXPECT_EQ(credits, 0);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_FALSE(WebViewCanvas::Instance->IsShown());
    server->ClearFaults();
  }
  // The two paid orders whose answers went wrong are found again and credited once each.
  DepositRecovery::Instance->Recover();
  Settle();
  EXPECT_EQ(credits, 2);
  EXPECT_EQ(Gems(), 4200);
  DepositRecovery::Instance->Recover();
  Settle();
  EXPECT_EQ(credits, 2);
  // The declined card: no order, no charge, the form stays and says so.
  gf::UiState::Notice("");
  BuyWithCard(sandbox::kDeclinedCard);
  Settle();
  EXPECT_EQ(credits, 2);
  EXPECT_EQ(Notice(), DepositFlow::kFailedNotice);
  EXPECT_TRUE(CreditCardUI::Instance->IsShown());
}

TEST_F(DepositFlowTest, ClosingAPaidPageStillCredits) {
  BuyWithPaypal(true);
  auto* page = LivePage();
  ASSERT_NE(page, nullptr);
  Visit(server->BaseUrl() + "/sandbox/return/paid?order_no=" + OrderNoOf(page->loads.back()));
  page->RequestClose();  // before the page reached its end address
  Settle();
  EXPECT_EQ(credits, 1);
  EXPECT_TRUE(page == nullptr || views->views().empty());
}

TEST_F(DepositFlowTest, PaidButNotCreditedBeforeTheProcessEndedIsCreditedAtTheNextStartOnce) {
  BuyWithPaypal(true);
  auto* page = LivePage();
  ASSERT_NE(page, nullptr);
  server->SetFault(kQueryPath, Fault{30, 0, FaultBody::Normal, -1, 0});  // the answer will be late
  Finish(page, "paid");
  ASSERT_TRUE(Until([&] { return server->Hits(kQueryPath) >= 1; }));
  // The process ends here, the order paid and not yet credited.
  server->ClearFaults();
  Restart();
  Settle();
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(Gems(), 2100);
  Restart();  // and the next start finds nothing more to credit
  Settle();
  EXPECT_EQ(credits, 0);
  EXPECT_EQ(Gems(), 2100);
}

TEST_F(DepositFlowTest, DeveloperPanelCommitsByHand) {
  wv::WebViews::InstallBackendForTests(nullptr);
  wv::WebViews::Configure(wv::Mode::SystemBrowser, false);
  BuyWithPaypal(true);
  ASSERT_TRUE(Until([] { return WebViewCanvas::Instance->IsShown(); }));
  EXPECT_TRUE(WebViewCanvas::Instance->developerPath());
  EXPECT_TRUE(WebViewCanvas::Instance->gob_Editor->activeSelf());
  EXPECT_FALSE(WebViewCanvas::Instance->gob_MobilePlatform->activeSelf());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(WebViewCanvas::Instance->if_order_id->text(), WebViewCanvas::Instance->webViewParams.order_id);
  Visit(opened[0]);
  Visit(server->BaseUrl() + "/sandbox/return/paid?order_no=" + OrderNoOf(opened[0]));
  gf::GameObject::Find("Commit", true)->GetComponent<gf::ui::Button>()->Click();
  Settle();
  EXPECT_EQ(credits, 1);
  EXPECT_FALSE(WebViewCanvas::Instance->IsShown());
}

TEST_F(DepositFlowTest, AClickSendsNothingBeforeItsOrderIsOnDiskAndNothingTwice) {
  // Clicked twice before the first order reached the disk: one order, one launch, and none
  // before its completion.
  BuyWithPaypal(true);
  EXPECT_EQ(NetWorkPayC::PayCenterManager::uniqueAPIs.size(), 0u) << "a launch went out before its order was on disk";
  DepositInfoUI::Instance->OnPaypal->Click();
  EXPECT_EQ(DepositJournal::All().size(), 1u);
  auto* page = LivePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(server->Hits(kLaunchPath), 1);
  EXPECT_FALSE(Newest()->order_no.empty()) << "the page opened before the order's number was on disk";
  Finish(page, "cancelled");
  Settle();

  // The panel closed while its order was on the way to the disk: nothing is sent, and the
  // order is closed, never asked about.
  gf::UiState::Notice("");
  BuyWithPaypal(true);
  DepositInfoUI::Instance->CloseUI();
  Settle();
  EXPECT_EQ(server->Hits(kLaunchPath), 1);
  ASSERT_EQ(DepositJournal::All().size(), 2u);
  EXPECT_EQ(Newest()->state, "closed");
  EXPECT_EQ(Newest()->reason, "not sent");
  EXPECT_EQ(Notice(), "");

  // The disk refuses the order: the player is told, and nothing is sent or kept.
  {
    FaultVfs faults;
    ASSERT_TRUE(gf::PlayerPrefs::Open(Store()));
    faults.Set({FaultVfs::Action::Fail, faults.writes() + 1, -1, false});
    BuyWithPaypal(true);
    Settle();
    EXPECT_EQ(server->Hits(kLaunchPath), 1);
    EXPECT_EQ(Notice(), DepositFlow::kNotSavedNotice);
    EXPECT_EQ(DepositJournal::All().size(), 2u);
    EXPECT_TRUE(DepositJournal::active.empty());
    gf::PlayerPrefs::Close();
  }
  ASSERT_TRUE(gf::PlayerPrefs::Open(Store()));
  EXPECT_EQ(DepositJournal::All().size(), 2u);
  EXPECT_EQ(credits, 0);
}

TEST_F(DepositFlowTest, ACreditTheDiskRefusedIsNotKeptNorToldAndIsCreditedAtTheNextStart) {
  BuyWithPaypal(true);
  auto* page = LivePage();
  ASSERT_NE(page, nullptr);
  {
    FaultVfs faults;
    ASSERT_TRUE(gf::PlayerPrefs::Open(Store()));
    faults.Set({FaultVfs::Action::Fail, faults.writes() + 1, -1, false});
    Finish(page, "paid");
    Settle();
    EXPECT_EQ(credits, 1);  // the wallet was handed the gems inside the commit that failed
    EXPECT_EQ(Gems(), 0) << "gems the disk does not hold";
    EXPECT_EQ(Notice(), DepositFlow::kCheckedLaterNotice);
    EXPECT_TRUE(DepositInfoUI::Instance->IsShown()) << "the panel closed as if the purchase were done";
    EXPECT_EQ(DepositJournal::OpenOrders().size(), 1u);
    gf::PlayerPrefs::Close();
  }
  ASSERT_TRUE(gf::PlayerPrefs::Open(Store()));
  Restart();
  Settle();
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(Gems(), 2100);
  EXPECT_TRUE(DepositJournal::OpenOrders().empty());
}

}  // namespace
