/*
 * Carries a deposit order from the click to its credit. OpenThenLaunch writes the order to the
 * journal and posts the launch once the entry is saved; ConfirmPayCentreOrder asks for the order's
 * state afterwards and credits it, closes it or leaves it open. The journal key links the two
 * steps and is held active while a request for the order is under way. The small functions around
 * them turn outcomes into notices, a log line and the charge-failed call.
 */
#include "paycentre/deposit_flow.hpp"

#include <fmt/format.h>

#include "paycentre/deposit_journal.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/pay_center_request.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"

namespace DepositFlow {

void ShowFailed() { HelperFuncs::ShowNotification(kFailedNotice); }
void ShowNoAnswer() { HelperFuncs::ShowNotification(kNoAnswerNotice); }
void ShowNotSaved() { HelperFuncs::ShowNotification(kNotSavedNotice); }
void ShowCheckedLater() { HelperFuncs::ShowNotification(kCheckedLaterNotice); }

int ErrorCode(const NetWorkPayC::PayCenterResponse& r) { return r.error ? r.error->error_code : -1; }

std::string ErrorMsg(const NetWorkPayC::PayCenterResponse& r) {
  return r.error ? r.error->error_msg.value_or("") : std::string();
}

void ChargeFailed(const NetWork::Commodity& c, int errorCode, const std::string& errorMsg, bool isCallBack) {
  if (FunctionDefine::Instance) FunctionDefine::Instance->OnChargeFailed(c, errorCode, errorMsg, isCallBack);
}

void LogConfirmResult(const NetWorkPayC::QueryOrderResponse& r) {
  DebugLog::LogWarning(fmt::format("{}ConfirmResult: status={} error_code={} tips_msg={}</color>", DebugLog::DepositError,
                                   r.data.status, r.error ? std::to_string(r.error->error_code) : std::string(),
                                   ErrorMsg(r)));
}

bool IsFinalState(int status) {
  using namespace NetWorkPayC;
  return status == PayFailed || status == PayBacking || status == PayBacked || status == PayCancel;
}

void ConfirmPayCentreOrder(const std::string& key, const std::string& order_no, const NetWork::Commodity& c,
                           const std::string& waitName, std::function<void()> onPaid) {
  auto req = std::make_shared<NetWorkPayC::QueryOrderRequest>(order_no, [key, c, onPaid](const std::string& text) {
    const auto r = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::QueryOrderResponse>(text);
    DepositJournal::Release(key);
    // A failed envelope tells nothing about the payment itself, so the entry is not closed here.
    // isCallBack is false on this branch and true below, where a real order state was received.
    if (r.IsFailed()) {
      ShowFailed();
      ChargeFailed(c, ErrorCode(r), ErrorMsg(r), false);
      return;
    }
    if (r.data.status == NetWorkPayC::PaySuccess) {
      DepositJournal::Credit(key, c, [onPaid](bool saved) {
        if (!saved) ShowCheckedLater();
        else if (onPaid) onPaid();
      });
      return;
    }
    if (IsFinalState(r.data.status)) DepositJournal::Close(key, "status " + std::to_string(r.data.status));
    LogConfirmResult(r);
    ShowFailed();
    ChargeFailed(c, ErrorCode(r), ErrorMsg(r), true);
  });
  req->SetWaitName(waitName);
  req->OnNoAnswer = [key] {
    DepositJournal::Release(key);
    ShowNoAnswer();
  };
  req->Get();
}

void OpenThenLaunch(const DepositOrder& order, std::shared_ptr<NetWorkPayC::PayCenterRequest> launch,
                    std::function<bool()> settle) {
  const std::string key = order.key;
  DepositJournal::Activate(key);
  DepositJournal::Open(order, [key, launch, settle](bool saved) {
    // Called before saved is looked at, because a refused commit must also clear the screen's
    // pending mark; otherwise its later clicks would stay ignored.
    const bool shown = settle();
    // Looked up again here because another launch may have started while the entry was being
    // written, after the click made its own check.
    const bool inFlight = NetWorkPayC::PayCenterManager::uniqueAPIs.count(launch->api) > 0;
    if (saved && shown && !inFlight) {
      // The key stays active from here on, so the launch's own callbacks have to release it.
      launch->Post();
      return;
    }
    DepositJournal::Release(key);
    if (!saved) {
      ShowNotSaved();
      return;
    }
    // Nothing was posted for this order, so closing it cannot lose a payment.
    DepositJournal::Close(key, "not sent");
    if (shown) ShowFailed();  // another launch got there first
  });
}

}  // namespace DepositFlow
