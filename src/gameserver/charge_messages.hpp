// The game server's charge and verification messages: request types and their answers.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameserver/charge_records.hpp"
#include "gameserver/http_request.hpp"
#include "gameserver/response.hpp"

namespace NetWork {

// ---- records used only by the messages ----
struct ChargeChannel {
  // ToChargeChannels fills in the name alone; the other two stay empty there.
  std::string name, method, merchant_id;
};
// The members are listed by hand, here and in the records below, so a field added to a struct has
// to be added to its list as well.
GF_JSON_RECORD(ChargeChannel, name, method, merchant_id)

struct KycInfo {
  std::string kyc_level;
  int status = 0;
  int need_kyc = 0;
  std::string token;
  int kyc_source = 0;
  bool is_artificial = false;
};
GF_JSON_RECORD(KycInfo, kyc_level, status, need_kyc, token, kyc_source, is_artificial)

struct KYCOptionalInfoData {
  // Holds what KYCOptionalInfoResponse::Data holds plus the three fields of the last line. It
  // arrives inside the order query's answer as kyc_info_optional.
  std::string token, kyc_level;
  int status = 0, need_kyc = 0, reward_bonus = 0, kyc_type = 0, kyc_source = 0;
  bool is_artificial = false;
  int kyc_trigger_source = 0, real_certification = 0, need_certification = 0;
};
GF_JSON_RECORD(KYCOptionalInfoData, token, kyc_level, status, need_kyc, reward_bonus, kyc_type, kyc_source,
               is_artificial, kyc_trigger_source, real_certification, need_certification)

struct Monitor {
  std::vector<std::string> sub_string;  // address fragments that end the payment page
};
GF_JSON_RECORD(Monitor, sub_string)

struct Field {
  // Describes one input of a payment form. WaitForm is true only if the answer brings at least one
  // of these.
  std::string key, type, title, placeholder;
};
GF_JSON_RECORD(Field, key, type, title, placeholder)

// ---- charge creation (sent) ----
struct ChargeCreateResponse : Response {
  struct Data {
    std::string step;
    int charge_id = 0;
    std::string order_id;
    std::string url;
    // In server-time seconds, the unit IsInRisk compares it with. When absent, IsInRisk is false
    // whatever the step says.
    std::optional<int> risk_charge_end_time;
    Monitor monitor;
    // Tells only which step the server named; IsInRisk also asks whether the waiting time is still
    // running.
    bool IsRiskStep() const { return step == "risk_control"; }
    bool IsInRisk() const;
  };
  Data data;
};
GF_JSON_RECORD(ChargeCreateResponse::Data, step, charge_id, order_id, url, risk_charge_end_time, monitor)
GF_JSON_RESPONSE(ChargeCreateResponse)

class ChargeCreateRequest : public HttpRequest {
 public:
  // Ends in a slash because the constructor appends the method directly: "abc" gives
  // "charge/create/abc".
  static constexpr const char* ApiPrefix = "charge/create/";
  // _method goes into the path, while _channel is sent as the parameter called name.
  ChargeCreateRequest(const std::string& _method, const std::string& _channel, int charge_id, delegate_OnResult _OnResult);
};

// ---- webview commit (sent) ----
struct ChargeWebviewCommitResponse : Response {
  struct Data {
    std::string step;
    int charge_id = 0;
    int status = 0;  // 3 is paid
    std::string order_id;
    Balance balance;
    long long user_id = 0;
    int id = 0;
    std::string error;
    int error_handle = 0;
    // Optional, so that an absent activity can be told from one with id 0.
    std::optional<int> charge_activity_id;
    Balance charge_amount;
    std::string channel;
    std::string net_amount;
    AdjustData adjust;
  };
  Data data;
};
GF_JSON_RECORD(ChargeWebviewCommitResponse::Data, step, charge_id, status, order_id, balance, user_id, id, error,
               error_handle, charge_activity_id, charge_amount, channel, net_amount, adjust)
GF_JSON_RESPONSE(ChargeWebviewCommitResponse)

class ChargeWebviewCommitRequest : public HttpRequest {
 public:
  static constexpr const char* Api = "charge/webview/commit";
  // order_id is sent even when empty; end_url and url_params are sent only when they have text.
  ChargeWebviewCommitRequest(const std::string& order_id, const std::string& end_url, const std::string& url_params,
                             delegate_OnResult _OnResult);
};

// ---- defined messages of the protocol that no flow sends ----
struct ChargeChannelResponse : Response {
  // Here data is the list itself, not an object with named fields as in the other responses.
  std::vector<ChargeChannel> data;
};
GF_JSON_RESPONSE(ChargeChannelResponse)
class ChargeChannelRequest : public HttpRequest {
 public:
  explicit ChargeChannelRequest(delegate_OnResult r);
};

struct ChargeMallResponse : Response {
  using Commodity = NetWork::Commodity;
  struct Config {
    std::string diamond;
  };
  struct Data {
    std::vector<Commodity> list;
    Config config;
    // Season cards use the same Commodity record as the gem packages, so its helpers such as
    // CardNum and StartTime work on both lists.
    std::vector<Commodity> season_card_list;
  };
  Data data;
};
GF_JSON_RECORD(ChargeMallResponse::Config, diamond)
GF_JSON_RECORD(ChargeMallResponse::Data, list, config, season_card_list)
GF_JSON_RESPONSE(ChargeMallResponse)
class ChargeMallRequest : public HttpRequest {
 public:
  explicit ChargeMallRequest(delegate_OnResult r);
};

// Answers both the credit card creation and, through the alias ChargeFormCommitResponse, the form
// commit. Callers can ask Failed for an error and WaitForm for a form still to be filled in; the
// two are judged from separate fields and do not exclude each other.
struct ChargeCreateCreditResponse : Response {
  struct Data {
    std::string step;
    int charge_id = 0;
    std::string order_id, url, js;
    Monitor monitor;
    std::vector<JavaScript> javascript;
    std::vector<Field> fields;
    // Both a field of the JSON record and the cache of ChannelName. A value sent by the server
    // therefore wins over one derived from order_id. The field named channel is separate, and
    // ChannelName does not read it.
    std::string _channel;
    long long user_id = 0;
    std::optional<int> id;
    std::string error;
    std::optional<int> error_handle, error_code, charge_activity_id;
    std::string channel;

    // _channel, else the part of order_id before its last "_" (kept in _channel), else "".
    std::string ChannelName();
    // A wait_form step without fields does not count, as there would be nothing to fill in.
    bool WaitForm() const { return step == "wait_form" && !fields.empty(); }
    // Presence decides, not the value: an error_code of 0 still counts as failed.
    bool Failed() const { return error_code.has_value(); }
    std::string Error() const { return error; }
    // Gives 0 both for a missing code and for a code of 0, so use Failed to tell them apart.
    int ErrorCode() const { return error_code.value_or(0); }
    // Text for a failed charge: "Fail" for code 400, otherwise the server's error, and empty when
    // there is no code.
    std::string ErrorEx() const;
  };
  Data data;
};
GF_JSON_RECORD(ChargeCreateCreditResponse::Data, step, charge_id, order_id, url, js, monitor, javascript, fields,
               _channel, user_id, id, error, error_handle, error_code, charge_activity_id, channel)
GF_JSON_RESPONSE(ChargeCreateCreditResponse)
class ChargeCreateCreditRequest : public HttpRequest {
 public:
  explicit ChargeCreateCreditRequest(delegate_OnResult r);
};

struct ChargeRecommendChannelResponse : Response {
  struct Data {
    std::string channel;
    std::vector<Field> fields;
  };
  Data data;
};
GF_JSON_RECORD(ChargeRecommendChannelResponse::Data, channel, fields)
GF_JSON_RESPONSE(ChargeRecommendChannelResponse)
class ChargeRecommendChannelRequest : public HttpRequest {
 public:
  explicit ChargeRecommendChannelRequest(delegate_OnResult r);
};

using ChargeFormCommitResponse = ChargeCreateCreditResponse;
// Its answer has the same shape as that of the credit card creation, hence the alias above instead
// of a struct of its own.
class ChargeFormCommitRequest : public HttpRequest {
 public:
  explicit ChargeFormCommitRequest(delegate_OnResult r);
};

struct ChargeChannelPayCResponse : Response {
  struct Data {
    std::vector<std::string> white_list;
    // Keyed by channel name. A missing list and an empty one both lead ToChargeChannels to an
    // empty result.
    std::optional<std::map<std::string, std::vector<std::string>>> channel_list;
  };
  Data data;
  // Builds a new list on each call and drops the strings stored under each channel; white_list is
  // not applied.
  std::vector<ChargeChannel> ToChargeChannels() const;
};
GF_JSON_RECORD(ChargeChannelPayCResponse::Data, white_list, channel_list)
GF_JSON_RESPONSE(ChargeChannelPayCResponse)
class ChargeChannelPayCRequest : public HttpRequest {
 public:
  explicit ChargeChannelPayCRequest(delegate_OnResult r);
};

// Answer to a new order. The step sorts it: "risk_control" can mean a wait until
// risk_charge_end_time, "risk_user" marks the user, and any other text is neither.
struct CraeteOrderPayCResponse : Response {
  struct Data {
    std::string app_order_id;
    double amount = 0;
    std::string call_back_url, currency;
    int charge_id = 0;
    std::string step;
    std::optional<int> risk_charge_end_time;
    // When true, IsInRisk is false even inside the time window, while IsRiskStep still reports the
    // step.
    bool except_risk_control = false;
    std::string app_data;
    std::vector<std::string> white_list;
    KycInfo kyc_info;
    // GetExtraParamJson starts an empty object when this is absent; any other JSON type, such as
    // an array, is left untouched.
    std::optional<nlohmann::json> extra_params;

    bool IsRiskStep() const { return step == "risk_control"; }
    bool IsInRisk() const;
    // Compares the same step as IsRiskStep, so at most one of the two is true.
    bool IsRiskUser() const { return step == "risk_user"; }
    // Adds the device facts to extra_params and gives its JSON text; "" when a fact's key is
    // already there or extra_params is not an object.
    std::string GetExtraParamJson();
  };
  Data data;
};
GF_JSON_RECORD(CraeteOrderPayCResponse::Data, app_order_id, amount, call_back_url, currency, charge_id, step,
               risk_charge_end_time, except_risk_control, app_data, white_list, kyc_info, extra_params)
GF_JSON_RESPONSE(CraeteOrderPayCResponse)
class CraeteOrderPayCRequest : public HttpRequest {
 public:
  // Besides these arguments the constructor adds a random session_id, so two request objects for
  // the same purchase differ.
  CraeteOrderPayCRequest(const std::string& name, int charge_id, int use_channel_recommend, delegate_OnResult r);
};

struct QueryOrderPayCResponse : Response {
  struct Data {
    int id = 0;
    std::string order_no, app_order_id;
    int charge_id = 0;
    double amount = 0;
    int status = 0;
    std::string source_name;
    Balance balance;
    double net_amount = 0;
    Commodity recommend_charge;
    int error_code = 0;
    std::string error_msg, tips_msg;
    KYCOptionalInfoData kyc_info_optional;
    AdjustData adjust;

    // Takes source_name as sent, with no fallback to the order id as in
    // ChargeCreateCreditResponse.
    std::string ChannelName() const { return source_name; }
    std::string ErrorMsg() const { return error_msg; }
    // Prefers the tip and falls back to the error text, so it is empty only when both are.
    std::string TipsMsg() const { return tips_msg.empty() ? ErrorMsg() : tips_msg; }
  };
  Data data;
};
GF_JSON_RECORD(QueryOrderPayCResponse::Data, id, order_no, app_order_id, charge_id, amount, status, source_name,
               balance, net_amount, recommend_charge, error_code, error_msg, tips_msg, kyc_info_optional, adjust)
GF_JSON_RESPONSE(QueryOrderPayCResponse)
class QueryOrderPayCRequest : public HttpRequest {
 public:
  // Set up to repeat quietly: the handler is spared the failures that still have repeats left.
  QueryOrderPayCRequest(const std::string& app_order_id, delegate_OnResult r);
};

struct KYCTokenResponse : Response {
  struct Data {
    int status = 0;
    std::string token;
  };
  Data data;
};
GF_JSON_RECORD(KYCTokenResponse::Data, status, token)
GF_JSON_RESPONSE(KYCTokenResponse)
class KYCTokenRequest : public HttpRequest {
 public:
  KYCTokenRequest(const std::string& kycLevel, delegate_OnResult r);
};

struct KYCCompleteResponse : Response {
  struct Data {
    int status = 0;
    int kyc_status = 0;
  };
  Data data;
};
GF_JSON_RECORD(KYCCompleteResponse::Data, status, kyc_status)
GF_JSON_RESPONSE(KYCCompleteResponse)
class KYCCompleteRequest : public HttpRequest {
 public:
  // authType is sent under the name kyc_type.
  KYCCompleteRequest(const std::string& kycLevel, int authType, delegate_OnResult r);
};

// Its fields come directly in data, whereas the order query nests its similar record under
// kyc_info_optional.
struct KYCOptionalInfoResponse : Response {
  struct Data {
    std::string token, kyc_level;
    int status = 0, need_kyc = 0, reward_bonus = 0, kyc_type = 0, kyc_source = 0;
    bool is_artificial = false;
  };
  Data data;
};
GF_JSON_RECORD(KYCOptionalInfoResponse::Data, token, kyc_level, status, need_kyc, reward_bonus, kyc_type,
               kyc_source, is_artificial)
GF_JSON_RESPONSE(KYCOptionalInfoResponse)
class KYCOptionalInfoRequest : public HttpRequest {
 public:
  KYCOptionalInfoRequest(const std::string& kycLevel, delegate_OnResult r);
};

struct KYCOptionalGetRewardResponse : Response {
  struct Data {
    int status = 0;
    int reward_bonus = 0;
  };
  Data data;
};
GF_JSON_RECORD(KYCOptionalGetRewardResponse::Data, status, reward_bonus)
GF_JSON_RESPONSE(KYCOptionalGetRewardResponse)
class KYCOptionalGetRewardRequest : public HttpRequest {
 public:
  // Repeats failed attempts, so the handler should be ready for more than one call unless
  // CallOnceWhenError is on.
  KYCOptionalGetRewardRequest(const std::string& kycLevel, delegate_OnResult r);
};

struct KYCStatusResponse : Response {
  struct Data {
    int status = 0;
    std::string kyc_level;
  };
  Data data;
};
GF_JSON_RECORD(KYCStatusResponse::Data, status, kyc_level)
GF_JSON_RESPONSE(KYCStatusResponse)
class KYCStatusRequest : public HttpRequest {
 public:
  KYCStatusRequest(const std::string& kycLevel, delegate_OnResult r);
};

}  // namespace NetWork
