/*
 * Fills in the game server's payment and verification requests and interprets some of their
 * answers. Each constructor hands the result handler to HttpRequest, sets the path in api and adds
 * its parameters, from which HttpManager later builds the call. Where a constructor sets repeat
 * and CallOnceWhenError, it also decides how HttpManager treats failed attempts. The answer
 * helpers work on decoded data, and ChannelName and GetExtraParamJson also change it.
 */
#include "gameserver/charge_messages.hpp"

#include "platform/system/system_services.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"

namespace NetWork {

bool ChargeCreateResponse::Data::IsInRisk() const {
  // The end is exclusive: with an end time of 1000, second 999 is in risk and second 1000 is not.
  // A missing end time means no risk.
  return IsRiskStep() && risk_charge_end_time && ServerTimeTool::ServerTimeSpanSecondsInt32() < *risk_charge_end_time;
}

ChargeCreateRequest::ChargeCreateRequest(const std::string& _method, const std::string& _channel, int charge_id,
                                         delegate_OnResult _OnResult)
    : HttpRequest(std::move(_OnResult)) {
  // The method becomes part of the path, and paths are what HttpManager tracks as in flight, so
  // two different methods do not block each other.
  api = ApiPrefix + _method;
  AddParam("name", _channel);
  AddParam("charge_id", charge_id);
}

ChargeWebviewCommitRequest::ChargeWebviewCommitRequest(const std::string& order_id, const std::string& end_url,
                                                       const std::string& url_params, delegate_OnResult _OnResult)
    : HttpRequest(std::move(_OnResult)) {
  api = Api;
  AddParam("order_id", order_id);
  // Empty optional values are left out of the request instead of being sent as empty parameters.
  if (!end_url.empty()) AddParam("end_url", end_url);
  if (!url_params.empty()) AddParam("url_params", url_params);
  repeat = 5;
  repeatSpace = 0;
  timeout = 150;
  // While repeat is 1 or more, DoResponse keeps failures from the handler, so it hears the last
  // one and not each attempt.
  CallOnceWhenError = true;
}

ChargeChannelRequest::ChargeChannelRequest(delegate_OnResult r) : HttpRequest(std::move(r)) { api = "charge/channel"; }
ChargeMallRequest::ChargeMallRequest(delegate_OnResult r) : HttpRequest(std::move(r)) { api = "charge/mall"; }
ChargeCreateCreditRequest::ChargeCreateCreditRequest(delegate_OnResult r) : HttpRequest(std::move(r)) {
  api = "charge/create/credit_card";
}
ChargeRecommendChannelRequest::ChargeRecommendChannelRequest(delegate_OnResult r) : HttpRequest(std::move(r)) {
  api = "charge/recommend/channel";
}
ChargeFormCommitRequest::ChargeFormCommitRequest(delegate_OnResult r) : HttpRequest(std::move(r)) {
  api = "charge/form/commit";
  timeout = 150;
}
ChargeChannelPayCRequest::ChargeChannelPayCRequest(delegate_OnResult r) : HttpRequest(std::move(r)) {
  api = "payment/user/channel";
}

CraeteOrderPayCRequest::CraeteOrderPayCRequest(const std::string& name, int charge_id, int use_channel_recommend,
                                               delegate_OnResult r)
    : HttpRequest(std::move(r)) {
  api = "payment/order";
  AddParam("name", name);
  AddParam("charge_id", charge_id);
  AddParam("use_channel_recommend", use_channel_recommend);
  // Drawn once per request object, so further attempts with the same object carry the same session
  // id.
  AddParam("session_id", HelperFuncs::CreateRandomIds(32));
}

QueryOrderPayCRequest::QueryOrderPayCRequest(const std::string& app_order_id, delegate_OnResult r)
    : HttpRequest(std::move(r)) {
  api = "payment/query";
  AddParam("app_order_id", app_order_id);
  repeat = 3;
  repeatSpace = 0;
  timeout = 60;
  // As with the webview commit, failures stay silent until repeat has run down to 0.
  CallOnceWhenError = true;
}

KYCTokenRequest::KYCTokenRequest(const std::string& kycLevel, delegate_OnResult r) : HttpRequest(std::move(r)) {
  api = "kyc/token";
  AddParam("kyc_level", kycLevel);
}
KYCCompleteRequest::KYCCompleteRequest(const std::string& kycLevel, int authType, delegate_OnResult r)
    : HttpRequest(std::move(r)) {
  api = "kyc/submit";
  AddParam("kyc_level", kycLevel);
  AddParam("kyc_type", authType);
}
KYCOptionalInfoRequest::KYCOptionalInfoRequest(const std::string& kycLevel, delegate_OnResult r)
    : HttpRequest(std::move(r)) {
  api = "kyc/info";
  AddParam("kyc_level", kycLevel);
}
KYCOptionalGetRewardRequest::KYCOptionalGetRewardRequest(const std::string& kycLevel, delegate_OnResult r)
    : HttpRequest(std::move(r)) {
  api = "kyc/reward";
  AddParam("kyc_level", kycLevel);
  // Asks for repeats but, unlike the commit and the order query, does not set CallOnceWhenError
  // here.
  repeat = 3;
  repeatSpace = 1;
}
KYCStatusRequest::KYCStatusRequest(const std::string& kycLevel, delegate_OnResult r) : HttpRequest(std::move(r)) {
  api = "kyc/status";
  AddParam("kyc_level", kycLevel);
}

std::string ChargeCreateCreditResponse::Data::ChannelName() {
  if (!_channel.empty()) return _channel;
  const size_t cut = order_id.rfind('_');
  // Cuts at the last underscore so that channel names may contain one: "credit_card_17" gives
  // "credit_card". An id such as "_17" has nothing before the cut and leaves _channel empty.
  if (cut != std::string::npos && cut > 0) _channel = order_id.substr(0, cut);
  return _channel;
}

std::string ChargeCreateCreditResponse::Data::ErrorEx() const {
  if (!error_code) return {};
  // Code 400 hides the server's own text behind a fixed word. Other codes show error as sent, and
  // without a code the result is empty even if error has text.
  if (*error_code == 400) return "Fail";
  return error;
}

std::vector<ChargeChannel> ChargeChannelPayCResponse::ToChargeChannels() const {
  std::vector<ChargeChannel> out;
  if (!data.channel_list) return out;
  // Takes just the map's keys, so the channels come out in sorted name order with method and
  // merchant_id empty.
  for (const auto& [name, list] : *data.channel_list) out.push_back({name, {}, {}});
  return out;
}

bool CraeteOrderPayCResponse::Data::IsInRisk() const {
  // Same window as in ChargeCreateResponse, except that except_risk_control switches it off.
  return IsRiskStep() && risk_charge_end_time &&
         ServerTimeTool::ServerTimeSpanSecondsInt32() < *risk_charge_end_time && !except_risk_control;
}

std::string CraeteOrderPayCResponse::Data::GetExtraParamJson() {
  if (!extra_params) extra_params = nlohmann::json::object();
  if (!extra_params->is_object()) return {};
  auto& sys = gf::System::Get();
  const std::pair<const char*, nlohmann::json> facts[] = {
      {"user_agent", sys.operatingSystem()}, {"platform", "Android"},          {"app_vesion", sys.appVersion()},
      {"device_model", sys.deviceModel()},   {"mobile_uid", 0},                {"language", sys.systemLanguage()},
      {"client_ips", 0},
  };
  for (const auto& [key, value] : facts) {
    // The facts stay in extra_params, so a second call on the same Data meets user_agent here and
    // gives an empty string.
    if (extra_params->contains(key)) return {};
    (*extra_params)[key] = value;
  }
  return extra_params->dump();
}

}  // namespace NetWork
