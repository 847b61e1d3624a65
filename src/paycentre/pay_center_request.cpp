/*
 * Collects the parameters of a pay-centre call, signs them and renders them as a query, form
 * fields or JSON. The constructors put in the nonce, app key and user id, and each request type
 * adds its path, retry plan and own parameters. Every Gen method that renders a call refreshes the
 * timestamp first and then signs, since the signature covers the timestamp. Params is shared
 * state: signing sorts it in place.
 */
#include "paycentre/pay_center_request.hpp"

#include <nlohmann/json.hpp>

#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "platform/codec/base64.hpp"
#include "platform/codec/digest.hpp"
#include "platform/codec/secure_random.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"

namespace NetWorkPayC {

using NetWork::FindParam;
using NetWork::ParamText;
using NetWork::QueryString;
using NetWork::SendablePairs;

PayCenterKeys PayCenterKeys::FromConfig() {
  const ServerSettings* s = FunctionDefine::Settings();
  // Without loaded settings both keys are empty strings; no error is raised here.
  if (!s) return {};
  return {s->payCenterAppKey, s->payCenterAppSecret};
}

PayCenterRequest::PayCenterRequest(delegate_OnResult onResult)
    : PayCenterRequest(std::move(onResult), PayCenterKeys::FromConfig(), HelperFuncs::GetUserId()) {}

PayCenterRequest::PayCenterRequest(delegate_OnResult onResult, const PayCenterKeys& keys, int userId)
    : OnResult(std::move(onResult)) {
  AddParam("nonce", gf::codec::SecureRandomChars(nonceChars, 16));
  AddParam("app_key", keys.appKey);
  AddParam("app_user_id", userId);
}

void PayCenterRequest::AutoTimestampParam() {
  const int now = ServerTimeTool::ServerTimeSpanSecondsInt32();
  auto it = FindParam(Params, "timestamp");
  // Replacing the value in place keeps one "timestamp" pair when the same request is rendered more
  // than once.
  if (it == Params.end()) AddParam("timestamp", now);
  else it->second = now;
}

std::string PayCenterRequest::GenSignature(const PayCenterKeys& keys) {
  // The digest depends on pair order, so parameters may be added in any sequence but must be
  // sorted before the text is built.
  NetWork::SortParams(Params);
  std::string text;
  // For the single pair a=1 this appends "YQ==" and "MQ==" and then "&", giving "YQ==MQ==&" before
  // the secret. The "&" follows the last pair too.
  for (const auto& [key, value] : Params) {
    text += gf::codec::Base64Encode(key);
    text += gf::codec::Base64Encode(ParamText(value));
    text += '&';
  }
  text += keys.appSecret;
  // The input holds the app secret and, on card launches, the card: only the result is logged.
  signature = gf::codec::Md5Hex(text);
  DebugLog::Log(std::string(DebugLog::Deposit) + "【PayCenter Request " + api + "】signature=" + signature + DebugLog::End);
  return signature;
}

std::string PayCenterRequest::GenGetParams(const PayCenterKeys& keys) {
  AutoTimestampParam();
  GenSignature(keys);
  // Every pair is signed, so every pair is sent.
  return QueryString(signature, Params, true);
}

std::vector<std::pair<std::string, std::string>> PayCenterRequest::GenPostForm(const PayCenterKeys& keys) {
  AutoTimestampParam();
  std::vector<std::pair<std::string, std::string>> fields;
  // The loop handles pointers to pairs, so their texts are copied out before GenSignature reorders
  // Params.
  for (const auto* pair : SendablePairs(Params, "PayCenterRequest GenPostForm", api))
    fields.emplace_back(pair->first, ParamText(pair->second));
  GenSignature(keys);
  // The signature goes into the fields and not into Params; otherwise rendering the request again
  // would sign the old signature as well.
  fields.emplace_back(SignatureName, signature);
  return fields;
}

std::string PayCenterRequest::GenPostJsonData(const PayCenterKeys& keys) {
  AutoTimestampParam();
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto* pair : SendablePairs(Params, "PayCenterRequest GenPostData", api)) {
    const std::string& name = pair->first;
    std::visit(
        [&](const auto& v) {
          // Numbers and booleans keep their JSON type here, while the form sends them as text. A
          // parameter without a value gets no member.
          if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) j[name] = v;
        },
        pair->second);
  }
  GenSignature(keys);
  j[SignatureName] = signature;
  return JsonHelper::Dump(j);
}

// shared_from_this needs the request to be owned by a std::shared_ptr already; on a stack object
// it throws std::bad_weak_ptr.
void PayCenterRequest::Post() { PayCenterManager::Post(shared_from_this()); }
void PayCenterRequest::Get() { PayCenterManager::Get(shared_from_this()); }

// The delegated constructor runs first, so the common parameters are in Params before the kind's
// values replace the defaults such as repeat = 1.
PayCenterRequest::PayCenterRequest(delegate_OnResult onResult, const Kind& kind) : PayCenterRequest(std::move(onResult)) {
  api = kind.api;
  repeat = kind.repeat;
  repeatSpace = kind.repeatSpace;
  timeout = kind.timeout;
}

LaunchPaypalRequest::LaunchPaypalRequest(delegate_OnResult r)
    : PayCenterRequest(std::move(r), {.api = "payments/paypal", .repeat = 5, .repeatSpace = 1, .timeout = 30}) {}

LaunchCreditCardRequest::LaunchCreditCardRequest(delegate_OnResult r)
    : PayCenterRequest(std::move(r), {.api = "payments/credit_card", .repeat = 5, .repeatSpace = 1, .timeout = 30}) {}

QueryOrderRequest::QueryOrderRequest(const std::string& order_no, delegate_OnResult r)
    : PayCenterRequest(std::move(r), {.api = "client/orders/query", .repeat = 5, .repeatSpace = 2, .timeout = 60}) {
  // Runs after the base constructor, so order_no joins the common parameters and is signed with
  // them.
  AddParam("order_no", order_no);
}

LaunchApplePayRequest::LaunchApplePayRequest(delegate_OnResult r)
    : PayCenterRequest(std::move(r), {.api = "payments/apple_pay", .repeat = 5, .repeatSpace = 1, .timeout = 30}) {}

GetMerchantRequest::GetMerchantRequest(const std::string& group, delegate_OnResult r)
    : PayCenterRequest(std::move(r), {.api = "pay/merchant", .repeat = 5, .repeatSpace = 1, .timeout = 30}) {
  AddParam("group", group);
  const ServerSettings* s = FunctionDefine::Settings();
  // Without settings the version is sent as an empty string rather than left out.
  AddParam("version", s ? s->buildCode : std::string());
}

}  // namespace NetWorkPayC
