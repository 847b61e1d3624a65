// The web view factory: which path a run takes, lazy engines, events delivered from the pump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/webview/scripted/scripted_web_view.hpp"
#include "platform/webview/web_view.hpp"

namespace gf::webview {
namespace {

// Checks the rules of the WebViews factory against a scripted backend, so no browser engine or
// display is needed. A test installs the backend, makes a template, copies it and loads a page,
// then pumps to receive what the backend queued. WebViews keeps its mode, backend and log sink in
// static state shared by the tests, so whatever a test sets must be undone: this struct takes its
// sink out when it goes out of scope, and the fixture's TearDown resets the rest.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // The sink holds a pointer to this object, so the object must stay where it was built while
    // installed.
    WebViews::SetLogSink([this](int, std::string_view t) { lines.emplace_back(t); });
  }
  ~LogCapture() { WebViews::SetLogSink(nullptr); }
};

class WebViewsTest : public ::testing::Test {
 protected:
  // Drops the scripted backend and goes back to a headless setup, so the next test does not
  // inherit an engine.
  void TearDown() override {
    WebViews::InstallBackendForTests(nullptr);
    WebViews::Configure(Mode::InApp, true);
  }
  ScriptedBackend* InstallScripted() {
    auto b = std::make_unique<ScriptedBackend>();
    // Taken before the move, since WebViews owns the backend from then on; the pointer is good
    // only while that backend stays installed.
    ScriptedBackend* raw = b.get();
    WebViews::InstallBackendForTests(std::move(b));
    return raw;
  }
};

TEST_F(WebViewsTest, HeadlessAndBrowserChoicesNeverOfferAnInAppView) {
  LogCapture log;
  struct Case {
    Mode mode;
    bool headless;
  } cases[] = {{Mode::InApp, true}, {Mode::SystemBrowser, false}, {Mode::SystemBrowser, true}};
  for (const Case& c : cases) {
    log.lines.clear();
    WebViews::Configure(c.mode, c.headless);
    EXPECT_FALSE(WebViews::InAppAvailable());
    // mode() gives the path in effect, not the one asked for: InApp with headless set reads back
    // as SystemBrowser.
    EXPECT_EQ(WebViews::mode(), Mode::SystemBrowser);
    EXPECT_EQ(WebViews::CreateTemplate(), nullptr);
    // Three questions were asked since the choice was made, yet the player's path is logged once.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("system browser"), std::string::npos) << log.lines[0];
  }
}

TEST_F(WebViewsTest, ParsesTheConfiguredChoice) {
  Mode m = Mode::SystemBrowser;
  EXPECT_TRUE(WebViews::ParseMode("inapp", m));
  EXPECT_EQ(m, Mode::InApp);
  EXPECT_TRUE(WebViews::ParseMode("browser", m));
  EXPECT_EQ(m, Mode::SystemBrowser);
  // Case and the trailing space both count, and a refused word leaves m as the previous call set
  // it.
  EXPECT_FALSE(WebViews::ParseMode("InApp ", m));
  EXPECT_EQ(m, Mode::SystemBrowser);
}

TEST_F(WebViewsTest, AnEngineThatCannotStartSendsCheckoutsToTheBrowserOnce) {
  LogCapture log;
  ScriptedBackend* b = InstallScripted();
  b->startFailure = "no display";
  EXPECT_FALSE(WebViews::InAppAvailable());
  EXPECT_FALSE(WebViews::InAppAvailable());
  // The failed start is remembered: the second question neither tries the engine again nor logs a
  // second line.
  EXPECT_EQ(b->starts, 1);
  EXPECT_EQ(WebViews::CreateTemplate(), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no display"), std::string::npos);
}

TEST_F(WebViewsTest, TemplateCostsNothingUntilACopyLoadsAPage) {
  ScriptedBackend* b = InstallScripted();
  auto templ = WebViews::CreateTemplate();
  ASSERT_NE(templ, nullptr);
  // Set on the template before copying; the width of 300 and the black background are looked for
  // later on the page that the copy creates.
  templ->SetFrame({10, 20, 300, 400});
  templ->SetBackgroundColor({0, 0, 0, 1});
  auto view = templ->Copy();
  EXPECT_EQ(b->starts, 0);
  EXPECT_EQ(b->created(), 0);
  EXPECT_EQ(WebViews::liveViews(), 0);
  WebViews::Pump();
  EXPECT_EQ(b->pumps(), 0) << "nothing is pumped while no view has a page";

  std::vector<std::string> events;
  view->onPageStarted = [&](const std::string& u) { events.push_back("started " + u); };
  view->onPageFinished = [&](int s, const std::string& u) { events.push_back(std::to_string(s) + " " + u); };
  view->Load("http://127.0.0.1:1/pay");
  // Load is what starts the engine and creates the backend's page; up to here both counts were 0.
  EXPECT_EQ(b->starts, 1);
  ASSERT_NE(b->newest(), nullptr);
  EXPECT_FLOAT_EQ(b->newest()->frame().w, 300);
  EXPECT_FLOAT_EQ(b->newest()->backgroundColor().r, 0);
  EXPECT_TRUE(view->shown());
  EXPECT_EQ(WebViews::liveViews(), 1);
  EXPECT_EQ(WebViews::Live(), view.get());
  EXPECT_TRUE(events.empty()) << "events come from the pump, never from inside a call";
  WebViews::Pump();
  // One pump delivers both events, the start before the finish.
  EXPECT_EQ(events, (std::vector<std::string>{"started http://127.0.0.1:1/pay", "200 http://127.0.0.1:1/pay"}));
  EXPECT_EQ(view->url(), "http://127.0.0.1:1/pay");

  view->Hide();
  EXPECT_EQ(WebViews::Live(), nullptr);
  view.reset();
  EXPECT_EQ(WebViews::liveViews(), 0);
  // With the last view gone, a further pump must not reach the backend, so its count stays at this
  // value.
  int pumps = b->pumps();
  WebViews::Pump();
  EXPECT_EQ(b->pumps(), pumps);
}

TEST_F(WebViewsTest, ScriptResultsAndCloseRequestsArriveOnThePump) {
  ScriptedBackend* b = InstallScripted();
  auto view = WebViews::CreateTemplate()->Copy();
  view->Load("http://127.0.0.1:1/");
  ScriptedWebView* page = b->newest();
  // The replies leave the identifier empty, yet the payloads received below carry the ones the
  // calls returned, so matching a result to its script does not depend on the backend.
  page->respond = [](const ScriptedWebView::Script& s) {
    return s.text == "bad()" ? ScriptPayload{"", "1", "ReferenceError"} : ScriptPayload{"", "0", "42"};
  };
  std::vector<ScriptPayload> got;
  std::string a = view->AddJavaScript("function all(){}", [&](const ScriptPayload& p) { got.push_back(p); });
  std::string e = view->EvaluateJavaScript("bad()", [&](const ScriptPayload& p) { got.push_back(p); });
  EXPECT_NE(a, e);
  EXPECT_TRUE(got.empty());
  int asked = 0;
  // Counts the requests and answers yes: the first call makes asked 1, and 1 > 0 is true.
  view->onShouldClose = [&] { return ++asked > 0; };
  page->RequestClose();
  WebViews::Pump();
  // A single pump brings both script results, in the order the scripts were sent, and the close
  // request as well.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].identifier, a);
  EXPECT_TRUE(got[0].ok());
  EXPECT_EQ(got[0].data, "42");
  EXPECT_EQ(got[1].identifier, e);
  EXPECT_FALSE(got[1].ok());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(view->shown()) << "a close request answered yes hides the view";
}

TEST_F(WebViewsTest, AHandlerMayDestroyItsViewDuringThePump) {
  ScriptedBackend* b = InstallScripted();
  auto view = WebViews::CreateTemplate()->Copy();
  view->Load("http://127.0.0.1:1/a");
  // The handler destroys the view whose event is being delivered, with the rest of that page's
  // events still waiting. The pump has to drop those and not touch the view again.
  view->onPageStarted = [&](const std::string&) { view.reset(); };
  b->newest()->Navigate("http://127.0.0.1:1/b");
  WebViews::Pump();
  EXPECT_EQ(view, nullptr);
  // The backend's page must go along with the view, not just the test's pointer.
  EXPECT_TRUE(b->views().empty());
}

}  // namespace
}  // namespace gf::webview
