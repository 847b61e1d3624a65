// A web view driven by the test that installs it: pages, addresses, script results and close
// requests happen when the test says. Only tests install it (WebViews::InstallBackendForTests).
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview/web_view.hpp"

namespace gf::webview {

class ScriptedWebView;

class ScriptedBackend final : public Backend {
 public:
  struct Shared {
    std::vector<ScriptedWebView*> views;  // alive now, oldest first
    int created = 0, pumps = 0;
  };

  ScriptedBackend();
  std::string name() const override { return "scripted"; }
  bool Start(std::string* why) override;
  std::unique_ptr<WebView> Create() override;
  void Pump() override;

  // Start() fails with this reason when set.
  std::string startFailure;
  int starts = 0;
  // Views alive now, oldest first (kept valid after the backend itself is gone).
  const std::vector<ScriptedWebView*>& views() const { return shared_->views; }
  ScriptedWebView* newest() const { return shared_->views.empty() ? nullptr : shared_->views.back(); }
  int created() const { return shared_->created; }
  int pumps() const { return shared_->pumps; }

 private:
  std::shared_ptr<Shared> shared_;
};

class ScriptedWebView final : public WebView {
 public:
  explicit ScriptedWebView(std::shared_ptr<ScriptedBackend::Shared> shared);
  ~ScriptedWebView() override;

  // What happened to the view, for the test to check.
  std::vector<std::string> loads;  // every Load, in order
  struct Script {
    bool added;  // AddJavaScript (else EvaluateJavaScript)
    std::string text, identifier;
  };
  std::vector<Script> scripts;
  int stops = 0, cacheCleans = 0, backs = 0;
  bool spinner = false;
  std::vector<std::string> typed;

  // Answers a script (added or evaluated); success with empty data unless set.
  std::function<ScriptPayload(const Script&)> respond;

  // The page goes to an address: page started and page finished (with status) on the next pump.
  void Navigate(const std::string& url, int status = 200);
  // The address changes without a page load (a fragment or history change).
  void SetAddress(const std::string& url) { url_ = url; }
  // The page or the player asks to close; delivered on the next pump.
  void RequestClose() override { pending_.push_back([this] { DeliverClose(); }); }
  // Between Navigate and the next pump.
  bool loading() const override { return navigating_ > 0; }
  // What the last close request was answered.
  bool lastCloseAnswer = false;
  // Runs everything queued; the backend's Pump calls it.
  void RunPending();

  std::unique_ptr<WebView> Copy() const override;
  void Load(const std::string& url) override;
  std::string url() const override { return url_; }
  void Stop() override { ++stops; }
  void CleanCache() override { ++cacheCleans; }
  bool CanGoBack() const override { return history_.size() > 1; }
  void GoBack() override;
  void Show() override { shown_ = true; }
  void Hide() override { shown_ = false; }
  bool shown() const override { return shown_; }
  void SetShowSpinnerWhileLoading(bool on) override { spinner = on; }
  void SetBackgroundColor(video::Rgba color) override { background_ = color; }
  void SetFrame(const video::PxRect& frame) override { frame_ = frame; }
  video::PxRect frame() const override { return frame_; }
  std::string AddJavaScript(const std::string& script, ScriptHandler done) override;
  std::string EvaluateJavaScript(const std::string& script, ScriptHandler done) override;
  const PagePicture* picture() const override { return nullptr; }
  bool spinnerVisible() const override { return false; }
  video::Rgba backgroundColor() const override { return background_; }
  void Pointer(PointerAction, float, float) override { ++pointerEvents; }
  void Scroll(float, float, float) override {}
  void KeyPress(Key, bool) override {}
  void TextInput(const std::string& utf8) override { typed.push_back(utf8); }
  int pointerEvents = 0;

 private:
  std::string RunScript(bool added, const std::string& script, ScriptHandler done);
  void DeliverClose();

  std::shared_ptr<ScriptedBackend::Shared> shared_;
  std::deque<std::function<void()>> pending_;
  std::vector<std::string> history_;
  std::string url_;
  bool shown_ = true;
  video::Rgba background_{1, 1, 1, 1};
  video::PxRect frame_{};
  int nextId_ = 0;
  int navigating_ = 0;
};

}  // namespace gf::webview
