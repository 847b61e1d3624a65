/*
 * Hands out web views for checkout pages and puts off starting a browser engine until a view first
 * needs one. Creating, copying or setting up a view only records settings; the first page load or
 * script asks for the backend, starts it once, makes the engine's view and replays those settings
 * onto it. One process-wide state holds the wanted mode, the backends, the outcome of the start
 * and the list of views. Configure has to come before any real engine can start, and Pump has to
 * be called regularly, since page events and script results arrive through it.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/webview/web_view.hpp"
#include "platform/webview/webkit_loader.hpp"

namespace gf::webview {
namespace {

class LazyView;

struct State {
  Mode wanted = Mode::InApp;
  bool headless = true;  // until Configure says otherwise nothing starts an engine
  bool configured = false;
  // One pair serves both backends, so whatever changes the backend or the mode must clear both, or
  // an old result would be taken for the new one.
  bool tried = false, available = false;
  std::unique_ptr<Backend> configuredBackend;
  std::unique_ptr<Backend> testBackend;
  std::vector<LazyView*> views;  // every view made here, oldest first
  WebViews::LogSink sink;
};

// Never destroyed: views held by objects that outlive it (torn down at exit) still unregister.
State& S() {
  static State* s = new State;
  return *s;
}

// With a sink set, nothing goes to stderr and the sink gets the level unclamped. Without one,
// level 5 prints as "error" and -1 as "info".
void Write(int level, std::string_view text) {
  if (S().sink) {
    S().sink(level, text);
    return;
  }
  static const char* names[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", names[std::clamp(level, 0, 2)], int(text.size()), text.data());
}

Backend* CurrentBackend() {
  auto& s = S();
  if (s.testBackend) return s.testBackend.get();
  return s.configuredBackend.get();
}

// What the checkout holds: the settings of a view, and the engine's view made on first use, so
// a template (or a view never given a page) costs nothing and loads nothing.
class LazyView final : public WebView {
 public:
  LazyView() { S().views.push_back(this); }
  ~LazyView() override {
    auto& v = S().views;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }

  bool engaged() const { return inner_ != nullptr; }

  // Carries over the settings only: the page, the event handlers and any waiting refusals stay
  // with the original.
  std::unique_ptr<WebView> Copy() const override {
    auto copy = std::make_unique<LazyView>();
    copy->frame_ = frame_;
    copy->background_ = background_;
    copy->spinner_ = spinner_;
    // A view made directly starts hidden, so a template is passed over by Live, while its copy
    // starts shown.
    copy->shown_ = true;
    return copy;
  }

  void Load(const std::string& url) override {
    if (WebView* v = Engage()) v->Load(url);
  }
  // Until the engine's view exists, the getters answer as for an empty page and the actions do
  // nothing, so merely asking never starts an engine.
  std::string url() const override { return inner_ ? inner_->url() : std::string(); }
  void Stop() override {
    if (inner_) inner_->Stop();
  }
  void CleanCache() override {
    if (inner_) inner_->CleanCache();
  }
  bool CanGoBack() const override { return inner_ && inner_->CanGoBack(); }
  void GoBack() override {
    if (inner_) inner_->GoBack();
  }
  bool loading() const override { return inner_ && inner_->loading(); }
  // With no engine view there is no page to close, so onShouldClose is not called.
  void RequestClose() override {
    if (inner_) inner_->RequestClose();
  }

  void Show() override {
    shown_ = true;
    if (inner_) inner_->Show();
  }
  void Hide() override {
    shown_ = false;
    if (inner_) inner_->Hide();
  }
  bool shown() const override { return shown_; }

  void SetShowSpinnerWhileLoading(bool on) override {
    spinner_ = on;
    if (inner_) inner_->SetShowSpinnerWhileLoading(on);
  }
  void SetBackgroundColor(video::Rgba color) override {
    background_ = color;
    if (inner_) inner_->SetBackgroundColor(color);
  }
  // Kept here as well as passed on, because a frame set before the first load must reach the
  // engine's view when Engage makes it.
  void SetFrame(const video::PxRect& frame) override {
    frame_ = frame;
    if (inner_) inner_->SetFrame(frame);
  }
  video::PxRect frame() const override { return frame_; }

  std::string AddJavaScript(const std::string& script, ScriptHandler done) override {
    if (WebView* v = Engage()) return v->AddJavaScript(script, std::move(done));
    return Refuse(std::move(done));
  }
  std::string EvaluateJavaScript(const std::string& script, ScriptHandler done) override {
    if (WebView* v = Engage()) return v->EvaluateJavaScript(script, std::move(done));
    return Refuse(std::move(done));
  }

  const PagePicture* picture() const override { return inner_ ? inner_->picture() : nullptr; }
  bool spinnerVisible() const override { return inner_ && inner_->spinnerVisible(); }
  video::Rgba backgroundColor() const override { return background_; }
  void Pointer(PointerAction action, float x, float y) override {
    // Input to a hidden view is dropped, so a page that has been closed cannot still be clicked or
    // typed into.
    if (inner_ && shown_) inner_->Pointer(action, x, y);
  }
  void Scroll(float x, float y, float lines) override {
    if (inner_ && shown_) inner_->Scroll(x, y, lines);
  }
  void KeyPress(Key key, bool down) override {
    if (inner_ && shown_) inner_->KeyPress(key, down);
  }
  void TextInput(const std::string& utf8) override {
    if (inner_ && shown_) inner_->TextInput(utf8);
  }

  // A failure handed out from the next pump, like every other script result.
  void DeliverRefusals() {
    // Emptied before any handler runs: a handler that asks for another script adds to the fresh
    // list, which waits for the next pump.
    auto pending = std::move(refused_);
    refused_.clear();
    for (auto& [id, done] : pending)
      if (done) done({id, "-1", "no web view engine"});
  }

 private:
  // Returns null when no engine can run; Load then does nothing, and scripts are refused.
  WebView* Engage() {
    if (inner_) return inner_.get();
    if (!WebViews::InAppAvailable()) return nullptr;
    Backend* backend = CurrentBackend();
    if (!backend) return nullptr;
    inner_ = backend->Create();
    if (!inner_) return nullptr;
    inner_->SetFrame(frame_);
    inner_->SetBackgroundColor(background_);
    inner_->SetShowSpinnerWhileLoading(spinner_);
    // Hide must be sent explicitly, since an engine view may start out shown, as WebKitView does.
    if (shown_) inner_->Show();
    else inner_->Hide();
    // Each handler is looked up when its event fires, so one set or replaced after the first load
    // still takes effect.
    inner_->onPageStarted = [this](const std::string& url) {
      if (onPageStarted) onPageStarted(url);
    };
    inner_->onPageFinished = [this](int status, const std::string& url) {
      if (onPageFinished) onPageFinished(status, url);
    };
    inner_->onPageErrorReceived = [this](int code, const std::string& message) {
      if (onPageErrorReceived) onPageErrorReceived(code, message);
    };
    inner_->onShouldClose = [this] {
      bool close = onShouldClose ? onShouldClose() : true;
      // Hides through this class so that its own flag changes too; otherwise Live would go on
      // returning a closed view.
      if (close) Hide();
      return close;
    };
    return inner_.get();
  }

  std::string Refuse(ScriptHandler done) {
    // Ids count per view, "refused-1", then "refused-2"; the prefix keeps them apart from the
    // plain numbers WebKitView gives.
    std::string id = "refused-" + std::to_string(++refusedCount_);
    refused_.emplace_back(id, std::move(done));
    return id;
  }

  std::unique_ptr<WebView> inner_;
  video::PxRect frame_{};
  video::Rgba background_{1, 1, 1, 1};
  bool spinner_ = false;
  bool shown_ = false;
  std::vector<std::pair<std::string, ScriptHandler>> refused_;
  int refusedCount_ = 0;
};

}  // namespace

// Forgets the earlier start result, so the next query tries again, but keeps a backend that is
// already running.
void WebViews::Configure(Mode wanted, bool headless) {
  auto& s = S();
  s.wanted = wanted;
  s.headless = headless;
  s.configured = true;
  s.tried = false;
  s.available = false;
  if (headless && wanted == Mode::InApp)
    Write(0, "web view: headless run; checkout pages open in the system browser with the developer commit panel");
  else if (wanted == Mode::SystemBrowser)
    Write(0, "web view: checkout pages open in the system browser with the developer commit panel");
}

// Matches exactly, case included; on any other text it returns false and leaves out unchanged.
bool WebViews::ParseMode(const std::string& text, Mode& out) {
  if (text == "inapp") out = Mode::InApp;
  else if (text == "browser") out = Mode::SystemBrowser;
  else return false;
  return true;
}

// The first call that gets past the mode checks starts the engine, and later calls return the
// stored result. A test backend skips those checks.
bool WebViews::InAppAvailable() {
  auto& s = S();
  if (s.testBackend) {
    if (!s.tried) {
      s.tried = true;
      std::string why;
      s.available = s.testBackend->Start(&why);
      if (!s.available) Write(1, "web view: " + s.testBackend->name() + " cannot start (" + why + ")");
    }
    return s.available;
  }
  if (!s.configured || s.headless || s.wanted != Mode::InApp) return false;
  if (s.tried) return s.available;
  s.tried = true;
  std::string why;
  if (!s.configuredBackend) s.configuredBackend = MakeWebKitBackend();
  s.available = s.configuredBackend && s.configuredBackend->Start(&why);
  if (s.available) {
    Write(0, "web view: " + s.configuredBackend->name() + " started; checkout pages show in the game");
  } else {
    Write(1, "web view: the browser engine cannot start (" + why +
                 "); checkout pages open in the system browser with the developer commit panel");
    // tried stays true, so the failure holds until Configure clears it, after which a new backend
    // is made.
    s.configuredBackend.reset();
  }
  return s.available;
}

Mode WebViews::mode() { return InAppAvailable() ? Mode::InApp : Mode::SystemBrowser; }

// Answers without starting anything. Configured for in-app and not yet tried gives true; after a
// failed start, tried is true and available false, so it gives false.
bool WebViews::InAppWanted() {
  auto& s = S();
  bool wanted = s.testBackend ? true : (s.configured && !s.headless && s.wanted == Mode::InApp);
  return wanted && !(s.tried && !s.available);
}

std::unique_ptr<WebView> WebViews::CreateTemplate() {
  if (!InAppWanted()) return nullptr;
  return std::make_unique<LazyView>();
}

void WebViews::Pump() {
  auto& s = S();
  bool any = std::any_of(s.views.begin(), s.views.end(), [](LazyView* v) { return v->engaged(); });
  if (any)
    if (Backend* b = CurrentBackend()) b->Pump();
  // Copy: a handler may destroy views.
  std::vector<LazyView*> views = s.views;
  // Looking each pointer up in the current list compares addresses without touching a destroyed
  // view. Refusals go out even when no engine runs.
  for (LazyView* v : views)
    if (std::find(s.views.begin(), s.views.end(), v) != s.views.end()) v->DeliverRefusals();
}

int WebViews::liveViews() {
  auto& v = S().views;
  return int(std::count_if(v.begin(), v.end(), [](LazyView* x) { return x->engaged(); }));
}

// Searches newest first: with an older view loaded and shown and a newer one loaded but hidden,
// the older is returned.
WebView* WebViews::Live() {
  auto& v = S().views;
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->engaged() && (*it)->shown()) return *it;
  return nullptr;
}

void WebViews::ForEachShown(const std::function<void(WebView&)>& fn) {
  // Walks a copy, so fn may create views without upsetting the loop.
  std::vector<LazyView*> views = S().views;
  for (LazyView* v : views)
    if (v->engaged() && v->shown()) fn(*v);
}

void WebViews::SetLogSink(LogSink sink) { S().sink = std::move(sink); }

// Passing null goes back to the configured backend, which is then started or checked afresh.
void WebViews::InstallBackendForTests(std::unique_ptr<Backend> backend) {
  auto& s = S();
  s.testBackend = std::move(backend);
  s.tried = false;
  s.available = false;
}

}  // namespace gf::webview
