#include "app/web_view_setup.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log.hpp"
#include "engine/report.hpp"
#include "engine/script_steps.hpp"
#include "engine/world.hpp"
#include "platform/webview/web_view.hpp"

namespace {

using gf::ScriptStepResult;
using gf::webview::ScriptPayload;
using gf::webview::WebView;
using gf::webview::WebViews;

// Real seconds a "web" step waits for a page to be open and loaded, and then for its result.
constexpr double kWebPatience = 15.0;

// One "web SCRIPT" step: waits for a loaded page, evaluates, and passes on success only.
struct WebStep {
  std::chrono::steady_clock::time_point start;
  WebView* view = nullptr;
  std::shared_ptr<ScriptPayload> result;

  ScriptStepResult Poll(const std::string& script, int frame) {
    auto now = std::chrono::steady_clock::now();
    if (frame == 0) {
      start = now;
      view = nullptr;
      result.reset();
    }
    double waited = std::chrono::duration<double>(now - start).count();
    if (script.empty()) return ScriptStepResult::Failed("web needs a script to evaluate");
    WebView* live = WebViews::Live();
    if (!view && !live && !WebViews::InAppWanted())
      return ScriptStepResult::Failed("web: no web view is open (checkout pages open in the system browser)");
    if (!view) {
      if (!live || live->loading()) {
        if (waited < kWebPatience) return ScriptStepResult::Running();
        return ScriptStepResult::Failed(live ? "web: the page is still loading after " + std::to_string(int(kWebPatience)) + " s"
                                             : "web: no web view is open");
      }
      view = live;
      auto slot = std::make_shared<ScriptPayload>();
      result = slot;
      live->EvaluateJavaScript(script, [slot](const ScriptPayload& p) { *slot = p; });
      return ScriptStepResult::Running();
    }
    if (!result->resultCode.empty()) {
      if (result->ok()) {
        // A page can answer with anything: the log gets its start and its length.
        constexpr size_t kLogged = 2048;
        const std::string& d = result->data;
        gf::Log::Info("web: " + (d.size() <= kLogged ? d : d.substr(0, kLogged) + "... (" + std::to_string(d.size()) + " bytes)"));
        return ScriptStepResult::Done();
      }
      return ScriptStepResult::Failed("web: result code " + result->resultCode + ": " + result->data);
    }
    if (live != view) return ScriptStepResult::Failed("web: the web view closed before the script's result came");
    if (waited > 2 * kWebPatience) return ScriptStepResult::Failed("web: no result from the page");
    return ScriptStepResult::Running();
  }
};

}  // namespace

void SetUpWebView(const AppOptions& options) {
  WebViews::SetLogSink([](int level, std::string_view text) {
    gf::Log::Write(level >= 2 ? gf::LogLevel::Error : level == 1 ? gf::LogLevel::Warning : gf::LogLevel::Info, text);
  });
  gf::webview::Mode mode = gf::webview::Mode::InApp;
  std::string wanted = options.webViewMode;
  if (wanted.empty())
    if (const char* env = std::getenv("GEMFALL_WEBVIEW"); env && *env) wanted = env;
  if (!wanted.empty() && !WebViews::ParseMode(wanted, mode))
    gf::Log::Warning("web view: GEMFALL_WEBVIEW is '" + wanted + "', not inapp or browser; showing pages in the game");
  WebViews::Configure(mode, options.backend == AppOptions::Backend::Headless);

  // The engine's events arrive with the frame's input (and cost nothing while no page exists).
  auto& world = gf::World::Get();
  world.pollInput = [base = world.pollInput] {
    if (base) base();
    WebViews::Pump();
  };

  auto step = std::make_shared<WebStep>();
  gf::ScriptSteps::Register("web", [step](const std::string& args, int frame) { return step->Poll(args, frame); });
  // The address of the page the player sees; empty while none is shown.
  gf::Report::Set("webview", [] {
    WebView* v = WebViews::Live();
    return nlohmann::ordered_json(v ? v->url() : std::string());
  });
}
