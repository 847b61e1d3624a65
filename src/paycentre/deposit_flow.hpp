// What the deposit panel, the card form and the web checkout share: the failure notice, the
// charge-result calls, the error fields of a pay-centre answer and the order-state log line.
#pragma once
#include <functional>
#include <string>

#include <memory>

#include "gameserver/charge_records.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/pay_center_response.hpp"

namespace DepositFlow {

inline constexpr const char* kFailedNotice = "<color=#00FFDFFF>Failed</color>";
// A payment whose answer never came: the order is asked again at the next start.
inline constexpr const char* kNoAnswerNotice = "<color=#00FFDFFF>No answer from the payment service</color>";

// The order could not be written down, so nothing was sent: no money was taken.
inline constexpr const char* kNotSavedNotice = "<color=#00FFDFFF>Not saved: nothing was charged</color>";
// A payment under way whose progress could not be written down: it is asked again at the next
// start and credited then if paid.
inline constexpr const char* kCheckedLaterNotice =
    "<color=#00FFDFFF>Not saved yet: the payment is checked again at the next start</color>";

void ShowFailed();
void ShowNoAnswer();
void ShowNotSaved();
void ShowCheckedLater();
int ErrorCode(const NetWorkPayC::PayCenterResponse& r);  // -1 without an error
std::string ErrorMsg(const NetWorkPayC::PayCenterResponse& r);
void ChargeFailed(const NetWork::Commodity& c, int errorCode, const std::string& errorMsg, bool isCallBack);
// "{0}ConfirmResult: status={1} error_code={2} tips_msg={3}</color>" in orange.
void LogConfirmResult(const NetWorkPayC::QueryOrderResponse& r);
// Order states after which the order can no longer turn paid.
bool IsFinalState(int status);

// Asks the pay centre once for the order's state, by GET with the waiting overlay waitName, and
// ends in the charge-result contract: paid is credited through the journal (onPaid runs once
// the credit is on disk; a failed commit is the checked-later notice instead);
// a failed envelope or any other state is the failure notice and OnChargeFailed; no answer at
// all is the no-answer notice. The order stays open in the journal unless its state is final.
void ConfirmPayCentreOrder(const std::string& key, const std::string& order_no, const NetWork::Commodity& c,
                           const std::string& waitName, std::function<void()> onPaid);

// A click's order is written down and its launch posted once that is on disk. settle runs at
// the completion first (the screen clears its pending mark there) and says whether the screen
// that asked is still there and shown; when it is not, or another launch took the path
// meanwhile, nothing is sent and the order is closed. A refused commit is the not-saved notice.
void OpenThenLaunch(const DepositOrder& order, std::shared_ptr<NetWorkPayC::PayCenterRequest> launch,
                    std::function<bool()> settle);

}  // namespace DepositFlow
