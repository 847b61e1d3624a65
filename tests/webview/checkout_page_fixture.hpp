// A sandbox with a checkout page and the in-game web view, for tests on a (virtual) display.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/webview/web_view.hpp"
#include "sandbox_server.hpp"

namespace gf::webview {

namespace fs = std::filesystem;

// Gives the web view tests a running sandbox server, a checkout order made through the game's own
// tool and a view ready to load its page. SetUp starts the server, writes its address into a
// config file, then copies a view from a template and records the page events. NewCheckout runs
// the tool on that config and LoadCheckout opens the address it prints. Page events and script
// results arrive from WebViews::Pump, so the helpers that wait for them go through PumpUntil. The
// free functions around the fixture look at the process and its environment; this one searches the
// process's own memory map for a library name.
inline bool MapsMention(const std::string& needle) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(needle) != std::string::npos) return true;
  return false;
}

// Collects standard output alone. When popen fails, *exit is left untouched, so callers set it to
// a failing value first; a command ended by a signal reports -1.
inline std::string RunCommand(const std::string& cmd, int* exit = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  // pclose waits for the command to end, so the output is read to its end first; a full pipe would
  // otherwise block both sides.
  int status = pclose(p);
  if (exit) *exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

inline bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

class CheckoutPageTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion leaves SetUp early, but TearDown still runs, so it has to cope
  // with members that were not yet set.
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
    WebViews::SetLogSink([this](int, std::string_view t) { log_.emplace_back(t); });
    WebViews::Configure(Mode::InApp, false);
    ASSERT_TRUE(WebViews::InAppAvailable()) << (log_.empty() ? "" : log_.back());

    std::string error;
    auto keys = sandbox::Keys::LoadFile(GEMFALL_SANDBOX_CONFIG, &error);
    ASSERT_TRUE(keys) << error;
    server_ = std::make_unique<sandbox::Server>(*keys);
    ASSERT_NE(server_->Start(), 0);
    // The process id keeps parallel test programs apart, and the test's name keeps tests within
    // one program apart.
    dir_ = fs::temp_directory_path() / ("gemfall-webview-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // The server's address is read after Start and must be in the config before the tool runs, or
    // the tool would contact another pay centre.
    keys->payCenterUrl = server_->BaseUrl();
    std::ofstream(dir_ / "config.json") << keys->ToJson();

    templ_ = WebViews::CreateTemplate();
    ASSERT_NE(templ_, nullptr);
    templ_->SetFrame({0, 0, 540, 800});
    view_ = templ_->Copy();
    view_->onPageStarted = [this](const std::string& u) { started_.push_back(u); };
    view_->onPageFinished = [this](int s, const std::string& u) { finished_.push_back({s, u}); };
  }

  void TearDown() override {
    // Both views go before the last pump and before the server stops, so no handler that captures
    // this fixture outlives it.
    view_.reset();
    templ_.reset();
    WebViews::Pump();
    if (server_) server_->Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    // The sink captures this fixture, so it is taken out before the fixture is destroyed.
    WebViews::SetLogSink(nullptr);
  }

  // A real PayPal launch through the game's tool: the sandbox's checkout page for a new order.
  std::string NewCheckout(std::string* orderNo) {
    int exit = -1;
    std::string out = RunCommand("'" + std::string(GEMFALL_NET_TOOL) + "' --config '" + (dir_ / "config.json").string() +
                              "' --data-dir '" + (dir_ / "tool").string() + "' paypal-launch --amount 1.99 2>/dev/null",
                          &exit);
    EXPECT_EQ(exit, 0) << out;
    // With exceptions turned off, output that is not JSON gives a discarded value, which becomes
    // an empty address and makes LoadCheckout return false.
    auto j = nlohmann::json::parse(out, nullptr, false);
    if (j.is_discarded()) return "";
    *orderNo = j["data"]["order_no"].get<std::string>();
    return j["data"]["url"].get<std::string>();
  }

  // Frames (a pump each) until pred holds, bounded in real time.
  bool PumpUntil(const std::function<bool()>& pred, double seconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock and before the first pump, so one that already
    // holds succeeds without a frame.
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      WebViews::Pump();
      usleep(2000);
    }
    return true;
  }

  // Evaluates and waits for the payload.
  ScriptPayload Eval(const std::string& script, bool add = false) {
    bool got = false;
    ScriptPayload result;
    auto done = [&](const ScriptPayload& p) {
      got = true;
      result = p;
    };
    std::string id = add ? view_->AddJavaScript(script, done) : view_->EvaluateJavaScript(script, done);
    // A callback run from inside the call would already have set got; this check holds the view to
    // delivering later.
    EXPECT_FALSE(got) << "results come from the pump";
    EXPECT_TRUE(PumpUntil([&] { return got; })) << script;
    EXPECT_EQ(result.identifier, id);
    return result;
  }

  // Only queues the three steps of a click; the caller pumps afterwards to see what the page does.
  void Click(float x, float y) {
    view_->Pointer(PointerAction::Move, x, y);
    view_->Pointer(PointerAction::Down, x, y);
    view_->Pointer(PointerAction::Up, x, y);
  }

  // The centre of an element of the page, in the view's pixels.
  bool CentreOf(const std::string& id, float& x, float& y) {
    // A missing element makes the script throw, so the payload is not ok and x and y keep their
    // values. A box with left 20 and width 100 gives x = 70.
    ScriptPayload r = Eval("(function(){var r=document.getElementById('" + id +
                           "').getBoundingClientRect();return JSON.stringify([r.left+r.width/2,r.top+r.height/2]);})()");
    auto j = nlohmann::json::parse(r.data, nullptr, false);
    if (!r.ok() || !j.is_array() || j.size() != 2) return false;
    x = j[0].get<float>();
    y = j[1].get<float>();
    return true;
  }

  // An empty text field at the top of the page; its centre in the view's pixels.
  bool AddField(float& x, float& y) {
    return Eval("var f=document.createElement('input');f.id='field';f.style.width='300px';document.body.prepend(f);1")
               .ok() &&
           CentreOf("field", x, y);
  }

  // Waits for the first entry in finished_, whatever its status. A test that has already loaded a
  // page must clear finished_ before waiting this way again, or the old entry ends the wait at
  // once.
  bool LoadCheckout(std::string* orderNo) {
    std::string url = NewCheckout(orderNo);
    if (url.empty()) return false;
    view_->Load(url);
    return PumpUntil([&] { return !finished_.empty(); });
  }

  std::vector<std::string> log_;
  std::unique_ptr<sandbox::Server> server_;
  fs::path dir_;
  std::unique_ptr<WebView> templ_, view_;
  std::vector<std::string> started_;
  // Status and address of each finished load: 200 for a served page, 0 for an address that did not
  // answer.
  std::vector<std::pair<int, std::string>> finished_;
};

}  // namespace gf::webview
