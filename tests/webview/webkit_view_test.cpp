// The WebKitGTK view on the sandbox's checkout page: page events, the address after Pay, scripts,
// a synthesised click and typing, and a picture of the page. Needs a display (a virtual one).
#include "checkout_page_fixture.hpp"

namespace gf::webview {
namespace {

// The game program links nothing of the browser engine.
TEST(WebKitLoading, TheGameProgramDoesNotLinkTheBrowserEngine) {
  int exit = -1;
  std::string ldd = RunCommand(std::string("ldd '") + GEMFALL_PROGRAM + "'", &exit);
  ASSERT_EQ(exit, 0) << ldd;
  ASSERT_NE(ldd.find("libSDL2"), std::string::npos) << ldd;
  EXPECT_EQ(ldd.find("webkit"), std::string::npos) << ldd;
  EXPECT_EQ(ldd.find("libgtk"), std::string::npos) << ldd;
}

// A fresh process: configured for the in-game view, with the checkout's template and a copy of
// it made, but no page loaded, nothing of GTK or WebKit is mapped, and pumping loads nothing.
TEST(WebKitLoadingDeathTest, NothingOfTheEngineIsLoadedUntilAPageIs) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WebViews::SetLogSink([](int, std::string_view) {});
        WebViews::Configure(Mode::InApp, false);
        auto templ = WebViews::CreateTemplate();
        auto copy = templ ? templ->Copy() : nullptr;
        for (int i = 0; i < 10; ++i) WebViews::Pump();
        bool clean = templ && copy && !MapsMention("webkit2gtk") && !MapsMention("libgtk-3") &&
                     !MapsMention("libgemfall_webkit");
        if (!clean) std::_Exit(1);
        if (!HaveDisplay()) std::_Exit(0);
        copy->Load("about:blank");  // now the engine comes in
        std::_Exit(WebViews::liveViews() == 1 && MapsMention("webkit2gtk") ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

using WebKitViewTest = CheckoutPageTest;

TEST_F(WebKitViewTest, PayClickedOnTheCheckoutPageLeadsToTheEndAddress) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_NE(started_[0].find("/sandbox/checkout/" + orderNo), std::string::npos) << started_[0];
  EXPECT_EQ(finished_[0].first, 200);
  EXPECT_EQ(view_->url(), finished_[0].second);
  EXPECT_EQ(Eval("document.title").data, "Sandbox checkout");

  float x = 0, y = 0;
  ASSERT_TRUE(CentreOf("pay", x, y));
  Click(x, y);
  ASSERT_TRUE(PumpUntil([&] { return view_->url().find(sandbox::Server::kEndFragment) != std::string::npos; }))
      << view_->url();
  EXPECT_NE(view_->url().find("/sandbox/return/paid?order_no=" + orderNo), std::string::npos);
  ASSERT_TRUE(PumpUntil([&] { return finished_.size() == 2; }));
  auto order = server_->FindOrder(orderNo);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->status, sandbox::PaySuccess);
}

TEST_F(WebKitViewTest, ScriptsAddedStayDefinedAndFailuresCarryANonZeroCode) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  ScriptPayload add = Eval("function all(){document.getElementById('note').textContent='ran';return 7;}", true);
  EXPECT_TRUE(add.ok()) << add.resultCode << " " << add.data;
  ScriptPayload call = Eval("all()");
  EXPECT_TRUE(call.ok());
  EXPECT_EQ(call.data, "7");
  EXPECT_EQ(Eval("document.getElementById('note').textContent").data, "ran");
  ScriptPayload later = Eval("setTimeout(all,1000);");
  EXPECT_TRUE(later.ok()) << later.data;

  ScriptPayload bad = Eval("noSuchFunction()");
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.resultCode, "");
  EXPECT_NE(bad.data.find("noSuchFunction"), std::string::npos) << bad.data;
  ScriptPayload syntax = Eval("function (");
  EXPECT_FALSE(syntax.ok());
}

TEST_F(WebKitViewTest, ThePlayerTypesIntoAFieldOfThePage) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  float x = 0, y = 0;
  ASSERT_TRUE(AddField(x, y));
  Click(x, y);
  ASSERT_TRUE(PumpUntil([&] { return Eval("document.activeElement.id").data == "field"; }, 10));
  view_->TextInput("4000 Zoë");
  view_->KeyPress(Key::Backspace, true);
  view_->KeyPress(Key::Backspace, false);
  ASSERT_TRUE(PumpUntil([&] { return Eval("document.getElementById('field').value").data == "4000 Zo"; }, 10))
      << Eval("document.getElementById('field').value").data;
}

TEST_F(WebKitViewTest, ThePictureShowsThePageAndAHiddenViewTakesNone) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  // A first picture may be the blank before the first paint: wait for one with the page's text.
  auto notBlank = [&] {
    const PagePicture* p = view_->picture();
    if (!p || p->width < 500 || p->height < 700) return false;
    uint32_t first = *reinterpret_cast<const uint32_t*>(p->pixels);
    int differ = 0;
    for (int y = 0; y < p->height; y += 4)
      for (int x = 0; x < p->width; x += 4)
        if (*reinterpret_cast<const uint32_t*>(p->pixels + y * p->stride + x * 4) != first) ++differ;
    return differ > 50;
  };
  ASSERT_TRUE(PumpUntil(notBlank));
  EXPECT_EQ(view_->picture()->width, 540);

  view_->Hide();
  PumpUntil([] { return false; }, 0.3);  // let a picture in flight land
  uint64_t version = view_->picture()->version;
  PumpUntil([] { return false; }, 0.3);
  EXPECT_EQ(view_->picture()->version, version) << "no pictures of a hidden page";
}

TEST_F(WebKitViewTest, ThePageAskingToCloseReachesTheCloseRequest) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  int asked = 0;
  view_->onShouldClose = [&] { return ++asked > 0; };
  Eval("window.close()");
  ASSERT_TRUE(PumpUntil([&] { return asked == 1; }, 10));
  EXPECT_FALSE(view_->shown());
  EXPECT_EQ(WebViews::Live(), nullptr);
}

TEST_F(WebKitViewTest, AnAddressThatDoesNotAnswerReportsAnErrorAndFinishes) {
  int errors = 0;
  view_->onPageErrorReceived = [&](int, const std::string&) { ++errors; };
  // A loopback port the sandbox just let go of: nothing listens there.
  sandbox::Server closed(*sandbox::Keys::LoadFile(GEMFALL_SANDBOX_CONFIG, nullptr));
  int port = closed.Start();
  ASSERT_NE(port, 0);
  closed.Stop();
  view_->Load("http://127.0.0.1:" + std::to_string(port) + "/sandbox/checkout/none");
  ASSERT_TRUE(PumpUntil([&] { return !finished_.empty(); }));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(finished_[0].first, 0);
}

}  // namespace
}  // namespace gf::webview

namespace gf::webview {
namespace {

// The page's own process is killed under it: the view says so as a page error, and the next
// load brings the page back.
TEST_F(WebKitViewTest, AKilledPageProcessIsAPageErrorAndTheNextLoadRecovers) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  std::vector<int> errors;
  view_->onPageErrorReceived = [&](int code, const std::string&) { errors.push_back(code); };
  // The page's process is a child of this one, named after WebKit's web process.
  pid_t page = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) {
      std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name.rfind("WebKitWebProces", 0) == 0) page = child;
    }
  }
  ASSERT_NE(page, 0) << "no web process found";
  ASSERT_EQ(::kill(page, SIGKILL), 0);
  ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }, 20));
  EXPECT_EQ(errors[0], -2);

  finished_.clear();
  view_->Load(server_->CheckoutUrl(orderNo));
  ASSERT_TRUE(PumpUntil([&] { return !finished_.empty(); }));
  EXPECT_EQ(finished_[0].first, 200);
  EXPECT_EQ(Eval("document.title").data, "Sandbox checkout");
}

}  // namespace
}  // namespace gf::webview
