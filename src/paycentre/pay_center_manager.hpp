// Sends pay-centre requests one per path with timed retries and hands the answer text back.
#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/engine.hpp"
#include "paycentre/pay_center_request.hpp"
#include "platform/http/http_client.hpp"

namespace NetWorkPayC {

class PayCenterManager : public gf::PersistentSingleton<PayCenterManager> {
 public:
  static constexpr const char* APIVersion = "v1";
  static inline std::string APIURL;  // payCenterUrl + "/api/v1", set at Start
  static inline std::set<std::string> uniqueAPIs;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    APIURL.clear();
    uniqueAPIs.clear();
  }

  // Nothing happens without a manager; a second request for a path in flight is dropped.
  static void Post(std::shared_ptr<PayCenterRequest> task);
  static void Get(std::shared_ptr<PayCenterRequest> task);

  gf::HttpClient* client = nullptr;  // the shared client unless given
  int attemptsSent = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Enter(std::shared_ptr<PayCenterRequest> task);
  gf::Routine Send(std::shared_ptr<PayCenterRequest> task);
  gf::Routine Retry(std::shared_ptr<PayCenterRequest> task);
  void OnFinished(std::shared_ptr<PayCenterRequest> task, const gf::HttpResult& result);
  // False when no answer arrived ("not handled").
  bool DoResponse(PayCenterRequest& task, const gf::HttpResult& result);
  gf::HttpClient& Client() { return client ? *client : gf::HttpClient::Shared(); }
  std::set<gf::HttpRequestId> inFlight_;
};

}  // namespace NetWorkPayC
