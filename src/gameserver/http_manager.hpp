// Sends game-server requests one per path, retries failed attempts, reads answers into envelopes.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gameserver/http_request.hpp"
#include "gameserver/request_manager.hpp"
#include "gameserver/response.hpp"

namespace NetWork {

class HttpManager : public RequestManager<HttpManager, HttpRequest> {
 public:
  static inline std::string GSAPIURL;  // payCenterUrl + "/api", set at Start
  static inline std::vector<std::pair<std::string, std::string>> headers;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    uniqueAPIs.clear();
    GSAPIURL.clear();
    headers.clear();
  }
  static inline const std::set<std::string> callbackPopupNoticeAPIs{"game/start"};
  static inline const std::set<std::string> noHandleResponseAPIs{"client/report"};
  static inline const std::set<std::string> ignorePopupNoticeAPIs{"rank/info", "history/match"};

  // Nothing happens without a manager or when the task's doWithNoToken is false.
  static void Post(std::shared_ptr<HttpRequest> task);
  static void Get(std::shared_ptr<HttpRequest> task);

  void _Post(std::shared_ptr<HttpRequest> task);
  void _Get(std::shared_ptr<HttpRequest> task);
  // True when the path is already in flight; otherwise marks it and gives false.
  static bool IsUniqued(const HttpRequest& task) { return MarkInFlight(task); }

  void Start() override;

 protected:
  void OnSingletonAwake() override;

 private:
  float DelayBeforeAttempt(const HttpRequest& task) const override { return task.delayReq; }
  gf::HttpCall BuildCall(HttpRequest& task) override;
  bool AttemptFailed(HttpRequest& task, const gf::HttpResult& result) override { return DoResponse(task, result); }
  // doWithNoToken turned off while a request was in flight stops its retries.
  bool MayRetry(const HttpRequest& task) const override { return task.doWithNoToken; }
  // True when the attempt counts as failed.
  bool DoResponse(HttpRequest& task, const gf::HttpResult& result);
};

}  // namespace NetWork
