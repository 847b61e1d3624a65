/*
 * Plays the part of a browser engine by queuing page events, script answers and close requests,
 * and delivering them only when pumped. Each view adds itself to a list shared with the backend
 * and leaves it on destruction. Pump walks a copy of that list and runs each view's queue. Looking
 * a view up in the shared list is how Pump and RunPending learn that a handler has destroyed it.
 */
#include "platform/webview/scripted/scripted_web_view.hpp"

#include <algorithm>

namespace gf::webview {

ScriptedBackend::ScriptedBackend() : shared_(std::make_shared<Shared>()) {}

bool ScriptedBackend::Start(std::string* why) {
  ++starts;
  if (startFailure.empty()) return true;
  if (why) *why = startFailure;
  return false;
}

std::unique_ptr<WebView> ScriptedBackend::Create() { return std::make_unique<ScriptedWebView>(shared_); }

void ScriptedBackend::Pump() {
  ++shared_->pumps;
  // A handler may destroy views: run each one that is still alive.
  std::vector<ScriptedWebView*> views = shared_->views;
  for (ScriptedWebView* v : views)
    if (std::find(shared_->views.begin(), shared_->views.end(), v) != shared_->views.end()) v->RunPending();
}

ScriptedWebView::ScriptedWebView(std::shared_ptr<ScriptedBackend::Shared> shared) : shared_(std::move(shared)) {
  shared_->views.push_back(this);
  ++shared_->created;
}

ScriptedWebView::~ScriptedWebView() {
  auto& v = shared_->views;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void ScriptedWebView::RunPending() {
  // Only what was queued before this pump; what the handlers queue waits for the next one.
  auto batch = std::move(pending_);
  pending_.clear();
  // Holds its own reference to the shared list, because the member shared_ is gone once a handler
  // destroys this view.
  auto alive = [this, shared = shared_] {
    return std::find(shared->views.begin(), shared->views.end(), this) != shared->views.end();
  };
  // The batch is a local, so destroying the view does not free the function that is running.
  for (auto& fn : batch) {
    fn();
    if (!alive()) return;
  }
}

void ScriptedWebView::Navigate(const std::string& url, int status) {
  // A count rather than a flag, so loading stays true until every queued navigation has run.
  ++navigating_;
  pending_.push_back([this, url, status, shared = shared_] {
    --navigating_;
    url_ = url;
    // Loading the current address again adds no step to go back to.
    if (history_.empty() || history_.back() != url) history_.push_back(url);
    if (onPageStarted) onPageStarted(url);
    // The page-started handler may have destroyed this view.
    if (std::find(shared->views.begin(), shared->views.end(), this) == shared->views.end()) return;
    if (onPageFinished) onPageFinished(status, url);
  });
}

void ScriptedWebView::Load(const std::string& url) {
  loads.push_back(url);
  Navigate(url);
}

void ScriptedWebView::GoBack() {
  ++backs;
  if (history_.size() < 2) return;
  history_.pop_back();
  std::string back = history_.back();
  // The target comes off too, because Navigate pushes it again on the next pump: [a, b] becomes
  // empty, then [a].
  history_.pop_back();
  Navigate(back);
}

std::unique_ptr<WebView> ScriptedWebView::Copy() const {
  auto copy = std::make_unique<ScriptedWebView>(shared_);
  copy->background_ = background_;
  copy->frame_ = frame_;
  copy->spinner = spinner;
  return copy;
}

std::string ScriptedWebView::RunScript(bool added, const std::string& script, ScriptHandler done) {
  std::string id = std::to_string(++nextId_);
  scripts.push_back({added, script, id});
  Script s = scripts.back();
  pending_.push_back([this, s, done = std::move(done)] {
    ScriptPayload answer = respond ? respond(s) : ScriptPayload{};
    // An empty code from respond counts as success, as does having no respond at all.
    std::string code = answer.resultCode.empty() ? std::string(1, '0') : std::move(answer.resultCode);
    if (done) done(ScriptPayload{s.identifier, std::move(code), std::move(answer.data)});
  });
  return id;
}

std::string ScriptedWebView::AddJavaScript(const std::string& script, ScriptHandler done) {
  return RunScript(true, script, std::move(done));
}

std::string ScriptedWebView::EvaluateJavaScript(const std::string& script, ScriptHandler done) {
  return RunScript(false, script, std::move(done));
}

void ScriptedWebView::DeliverClose() {
  // Without a handler the close is accepted.
  lastCloseAnswer = onShouldClose ? onShouldClose() : true;
  if (lastCloseAnswer) shown_ = false;
}

}  // namespace gf::webview
