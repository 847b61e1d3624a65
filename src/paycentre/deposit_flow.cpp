#include "paycentre/deposit_flow.hpp"

#include <fmt/format.h>

#include "paycentre/function_define.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"

namespace DepositFlow {

void ShowFailed() { HelperFuncs::ShowNotification(kFailedNotice); }
void ShowNoAnswer() { HelperFuncs::ShowNotification(kNoAnswerNotice); }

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

}  // namespace DepositFlow
