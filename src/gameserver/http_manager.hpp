// Sends game-server requests one per path, retries failed attempts, reads answers into envelopes.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "gameserver/http_request.hpp"
#include "gameserver/response.hpp"
#include "platform/http/http_client.hpp"

namespace NetWork {

class HttpManager : public gf::PersistentSingleton<HttpManager> {
 public:
  static inline std::set<std::string> uniqueAPIs;  // paths in flight
  static inline std::string GSAPIURL;              // payCenterUrl + "/api", set at Start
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
  static bool IsUniqued(const HttpRequest& task);

  // The transport; the shared client unless a test or tool gives its own. Polled every frame.
  gf::HttpClient* client = nullptr;
  // Attempts sent so far (for tools and tests that watch retries).
  int attemptsSent = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  void OnSingletonAwake() override;

 private:
  gf::Routine Request(std::shared_ptr<HttpRequest> task);
  gf::Routine DoRequest(std::shared_ptr<HttpRequest> task);
  void OnFinished(std::shared_ptr<HttpRequest> task, const gf::HttpResult& result);
  // True when the attempt counts as failed.
  bool DoResponse(HttpRequest& task, const gf::HttpResult& result);
  gf::HttpClient& Client() { return client ? *client : gf::HttpClient::Shared(); }
  std::set<gf::HttpRequestId> inFlight_;
};

}  // namespace NetWork
