// The "web" script step and the web view choice as the game program makes them.
#include "app/game_run.hpp"

namespace {

class WebStepProgramTest : public ProgramTest {};

TEST_F(WebStepProgramTest, AWebStepWithoutAnOpenPageFailsTheScript) {
  std::string script = Script("web.txt", "wait 0.1\nweb document.title\n");
  struct Case {
    std::vector<std::string> args;
    std::string env;
  } cases[] = {
      {{"--headless", "--script", script}, ""},
      {{"--offscreen", "--webview", "browser", "--script", script}, ""},
      {{"--offscreen", "--script", script}, "GEMFALL_WEBVIEW=browser"},
  };
  for (const Case& c : cases) {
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
  o = Run({"--headless", "--frames", "1"}, "GEMFALL_WEBVIEW=phone");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.err.find("GEMFALL_WEBVIEW is 'phone'"), std::string::npos) << o.err;
}

// A run that opens no checkout never starts the browser engine, even where it could.
TEST_F(WebStepProgramTest, ARunWithoutACheckoutStartsNoBrowserEngine) {
  Outcome o = Run({"--offscreen", "--frames", "30", "--log-level", "debug"});
  ASSERT_EQ(o.code, 0) << o.err;
  std::string log = Slurp(dir_ / "data" / "gemfall.log");
  EXPECT_EQ(log.find("WebKitGTK"), std::string::npos) << log;
  EXPECT_EQ(o.err.find("WebKitGTK"), std::string::npos) << o.err;
}

}  // namespace
