// The send-and-retry skeleton both server clients share: one request per path at a time, a
// timed send step with the waiting overlay, and a retry step while attempts remain. What an
// attempt sends and how its answer reads are each manager's own.
#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/engine.hpp"
#include "paycentre/waitting_ui.hpp"
#include "platform/http/http_client.hpp"

namespace NetWork {

// A JSON body, its type named in a header of its own as both servers expect.
inline gf::HttpCall PostJson(std::string url, std::string body) {
  gf::HttpCall call = gf::HttpCall::PostRaw(std::move(url), std::move(body), "application/json");
  call.Header("Content-Type", "application/json");
  return call;
}

// Task needs api, repeat, repeatSpace and timeout, and the waiting-overlay fields.
template <class Manager, class Task>
class RequestManager : public gf::PersistentSingleton<Manager> {
 public:
  static inline std::set<std::string> uniqueAPIs;  // paths in flight

  // The transport; the shared client unless a test or tool gives its own. Polled every frame.
  gf::HttpClient* client = nullptr;
  // Attempts sent so far (for tools and tests that watch retries).
  int attemptsSent = 0;

  void Update() override {
    // The shared client is polled only once something has used it: curl and TLS start on first use.
    if (client) client->Poll();
    else gf::HttpClient::PollShared();
  }

  void OnDestroy() override {
    // Completions of a gone manager are dropped: their callbacks check the manager's life.
    for (gf::HttpRequestId id : inFlight_) Client().Cancel(id);
    inFlight_.clear();
    gf::PersistentSingleton<Manager>::OnDestroy();
  }

 protected:
  // True when the path is already in flight; otherwise marks it and gives false.
  static bool MarkInFlight(const Task& task) { return !uniqueAPIs.insert(task.api).second; }

  // A second request for a path in flight is dropped without a word to its handler.
  void Enter(std::shared_ptr<Task> task, bool asGet) {
    if (MarkInFlight(*task)) return;
    if (asGet) task->isGet = true;
    this->StartCoroutine(Request(std::move(task)));
  }

  // ---- what each manager supplies ----
  // Game-time seconds to wait before every attempt.
  virtual float DelayBeforeAttempt(const Task& task) const = 0;
  // The attempt's HTTP request, built afresh each time so that every attempt is signed anew.
  virtual gf::HttpCall BuildCall(Task& task) = 0;
  // Reads the finished attempt (the path is still marked); true when it failed and another
  // attempt may mend it.
  virtual bool AttemptFailed(Task& task, const gf::HttpResult& result) = 0;
  // Whether a failed attempt may be repeated at all, attempts left aside.
  virtual bool MayRetry(const Task&) const { return true; }
  // A failed attempt was the last one.
  virtual void GaveUp(Task&) {}

 private:
  // The send step: waits, takes one attempt, sends it and shows the overlay.
  gf::Routine Request(std::shared_ptr<Task> task) {
    const float delay = DelayBeforeAttempt(*task);
    if (delay > 0) co_await gf::Seconds(delay);
    task->repeat -= 1;
    gf::HttpCall call = BuildCall(*task);
    call.Timeout(task->timeout);
    ++attemptsSent;
    auto life = this->life();
    const gf::HttpRequestId id = Client().Send(std::move(call), [this, life, task](const gf::HttpResult& r) {
      if (!life->alive) return;
      inFlight_.erase(r.id);
      OnFinished(task, r);
    });
    inFlight_.insert(id);
    WaittingUI::ShowFor(*task);
  }

  // The retry step: the path is marked again for the wait, then the send step runs again.
  gf::Routine DoRequest(std::shared_ptr<Task> task) {
    WaittingUI::ShowFor(*task);
    uniqueAPIs.insert(task->api);
    if (task->repeatSpace > 0) co_await gf::Seconds(task->repeatSpace);
    co_await Request(task);
  }

  void OnFinished(std::shared_ptr<Task> task, const gf::HttpResult& result) {
    WaittingUI::HideFor(*task);
    if (!AttemptFailed(*task, result)) return;
    if (task->repeat >= 1 && MayRetry(*task)) this->StartCoroutine(DoRequest(std::move(task)));
    else GaveUp(*task);
  }

  gf::HttpClient& Client() { return client ? *client : gf::HttpClient::Shared(); }
  std::set<gf::HttpRequestId> inFlight_;
};

}  // namespace NetWork
