// The "web" script step and the web view choice as the game program makes them.
#include <cstdlib>

#include "app/game_run.hpp"

namespace {

// Runs the game program with chosen arguments and environment, then judges it from outside by exit
// code, error output, log and report. A failing script step ends with code 3 and a refused command
// line value with code 2, while a bad environment value is merely reported. The last test adds a
// sandbox server and drives a purchase from the shop to the credited gems with a script.
class WebStepProgramTest : public ProgramTest {};

TEST_F(WebStepProgramTest, AWebStepWithoutAnOpenPageFailsTheScript) {
  // The web step is on the script's second line, which is why the expected message names script:2.
  std::string script = Script("web.txt", "wait 0.1\nweb document.title\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string env = "";
  } cases[] = {
      {.name = "headless", .args = {"--headless", "--script", script}},
      {.name = "browser chosen on the command line", .args = {"--offscreen", "--webview", "browser", "--script", script}},
      {.name = "browser chosen in the environment",
       .args = {"--offscreen", "--script", script},
       .env = "GEMFALL_WEBVIEW=browser"},
  };
  // The three ways of ending up without an in-game view must fail with the same code and the same
  // explanation.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Run(c.args, c.env);
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(o.err.find("script:2: web: no web view is open"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("system browser with the developer commit panel"), std::string::npos) << o.err;
  }
}

TEST_F(WebStepProgramTest, ABadWebViewChoiceIsRefused) {
  Outcome o = Run({"--headless", "--frames", "1", "--webview", "phone"});
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("bad value 'phone' for --webview"), std::string::npos) << o.err;
  // The same bad word in the environment does not stop the run: it ends with 0 and leaves a
  // message.
  o = Run({"--headless", "--frames", "1"}, "GEMFALL_WEBVIEW=phone");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.err.find("GEMFALL_WEBVIEW is 'phone'"), std::string::npos) << o.err;
}

// A run that opens no checkout never starts the browser engine, even where it could.
TEST_F(WebStepProgramTest, ARunWithoutACheckoutStartsNoBrowserEngine) {
  Outcome o = Run({"--offscreen", "--frames", "30", "--log-level", "debug"});
  ASSERT_EQ(o.code, 0) << o.err;
  std::string log = Slurp(dir_ / "data" / "gemfall.log");
  // The purchase test below expects "WebKitGTK started" in the error output once a page opens, so
  // the word's absence here shows the engine stayed out.
  EXPECT_EQ(log.find("WebKitGTK"), std::string::npos) << log;
  EXPECT_EQ(o.err.find("WebKitGTK"), std::string::npos) << o.err;
}

}  // namespace

#include <nlohmann/json.hpp>

#include "sandbox_server.hpp"

namespace {

// A whole PayPal purchase in the game's window with the page shown in the game: the script pays
// on the page with a "web" step, and the package's gems arrive.
TEST_F(WebStepProgramTest, APurchasePaidOnTheInGamePageCreditsTheGems) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
  std::string error;
  auto keys = sandbox::Keys::LoadFile(GEMFALL_SANDBOX_CONFIG, &error);
  ASSERT_TRUE(keys) << error;
  sandbox::Server server(*keys);
  ASSERT_NE(server.Start(), 0);
  // The address exists once the server has started, and the config must carry it before the game
  // reads the file.
  keys->payCenterUrl = server.BaseUrl();
  std::ofstream(dir_ / "config.json") << keys->ToJson();
  // Each until holds back the next step: the Pay button is clicked only once the checkout address
  // is showing, and the gems are checked after the page's panel has gone.
  std::string script = Script("buy.txt",
                              "until scene == HomeScene 20\n"
                              "tap ClickedShop\n"
                              "tap IAP_Buy1_99Coins\n"
                              "tap paypal\n"
                              "until webview contains /sandbox/checkout/ 20\n"
                              "web document.getElementById('pay').click(); 'paid'\n"
                              "until panel != WebViewCanvas 20\n"
                              "until gems > 100 10\n");
  // Neither --headless nor --offscreen is given, so the game opens a real window; SDL's dummy
  // audio driver spares it a sound device.
  Outcome o = Run({"--config", (dir_ / "config.json").string(), "--script", script, "--report"}, "SDL_AUDIODRIVER=dummy");
  // Stopped before the assertions, so a failed one that leaves the test early does not skip it.
  server.Stop();
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.err.find("WebKitGTK started"), std::string::npos) << o.err;
  // The report is taken from the last opening brace in the output, which works while the report is
  // the last object printed and holds no nested one.
  auto report = nlohmann::json::parse(o.out.substr(o.out.rfind('{')), nullptr, false);
  ASSERT_TRUE(report.is_object()) << o.out;
  EXPECT_EQ(report["gems"], 600);
  EXPECT_EQ(report["webview"], "");
}

}  // namespace
