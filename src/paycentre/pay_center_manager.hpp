// Sends pay-centre requests one per path with timed retries and hands the answer text back.
#pragma once
#include <memory>
#include <string>

#include "gameserver/request_manager.hpp"
#include "paycentre/pay_center_request.hpp"

namespace NetWorkPayC {

class PayCenterManager : public NetWork::RequestManager<PayCenterManager, PayCenterRequest> {
 public:
  static constexpr const char* APIVersion = "v1";
  static inline std::string APIURL;  // payCenterUrl + "/api/v1", set at Start
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    APIURL.clear();
    uniqueAPIs.clear();
  }

  // Nothing happens without a manager; a second request for a path in flight is dropped.
  static void Post(std::shared_ptr<PayCenterRequest> task);
  static void Get(std::shared_ptr<PayCenterRequest> task);

  void Start() override;

 private:
  float DelayBeforeAttempt(const PayCenterRequest& task) const override { return task.delayRe; }
  gf::HttpCall BuildCall(PayCenterRequest& task) override;
  // Only an attempt without any answer is repeated.
  bool AttemptFailed(PayCenterRequest& task, const gf::HttpResult& result) override { return !DoResponse(task, result); }
  void GaveUp(PayCenterRequest& task) override {
    if (task.OnNoAnswer) task.OnNoAnswer();
  }
  // False when no answer arrived ("not handled").
  bool DoResponse(PayCenterRequest& task, const gf::HttpResult& result);
};

}  // namespace NetWorkPayC
