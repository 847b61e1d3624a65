// A pay-centre call: nonce, app key and user id, MD5 signing, and the query, form or JSON it becomes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "gameserver/request_params.hpp"

namespace NetWorkPayC {

using NetWork::ParamList;
using NetWork::ParamValue;

// The pay centre's keys; read from FunctionDefine when not given.
struct PayCenterKeys {
  std::string appKey;
  std::string appSecret;
  static PayCenterKeys FromConfig();
};

class PayCenterRequest : public std::enable_shared_from_this<PayCenterRequest> {
 public:
  using delegate_OnResult = std::function<void(const std::string&)>;
  static constexpr const char* SignatureName = "signature";
  static constexpr const char* nonceChars = "abcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr int defTimeOut = 30;

  // Adds "nonce" (16 characters from the secure generator), "app_key" and "app_user_id".
  explicit PayCenterRequest(delegate_OnResult onResult);
  PayCenterRequest(delegate_OnResult onResult, const PayCenterKeys& keys, int userId);
  virtual ~PayCenterRequest() = default;

  delegate_OnResult OnResult;
  // Called once when the last attempt ended without any answer, so a screen can tell the
  // player; OnResult is never called for such attempts.
  std::function<void()> OnNoAnswer;
  std::string api;
  bool isGet = false;
  bool useRawData = false;
  float delayRe = 0;
  int repeat = 1;
  float repeatSpace = 0;
  ParamList Params;
  std::string signature;
  int timeout = defTimeOut;
  std::string waitName;  // set through SetWaitName: "PayC_" + the name
  gf::Weak<gf::GameObject> waitParent;
  gf::Weak<gf::GameObject> waitParentEx;
  std::string waitDesc;

  void SetWaitName(const std::string& name) { waitName = "PayC_" + name; }
  void AddParam(const std::string& key, ParamValue value) { Params.emplace_back(key, std::move(value)); }
  void AddParam(const std::string& key, const char* value) { AddParam(key, value ? ParamValue(std::string(value)) : ParamValue()); }

  // Sets "timestamp" to the current server time, in place when present.
  void AutoTimestampParam();
  // MD5 over Base64(key) Base64(value) "&" per sorted pair, then the app secret.
  std::string GenSignature(const PayCenterKeys& keys);
  // Query with keys and values percent-encoded; the signature is over the raw values.
  std::string GenGetParams(const PayCenterKeys& keys);
  std::vector<std::pair<std::string, std::string>> GenPostForm(const PayCenterKeys& keys);
  std::string GenPostJsonData(const PayCenterKeys& keys);

  void Post();
  void Get();

 protected:
  // What a request type fixes: its path and its retry plan.
  struct Kind {
    const char* api;
    int repeat;
    float repeatSpace;
    int timeout;
  };
  PayCenterRequest(delegate_OnResult onResult, const Kind& kind);
};

// ---- request types ----
class LaunchPaypalRequest : public PayCenterRequest {
 public:
  explicit LaunchPaypalRequest(delegate_OnResult r);
};
class LaunchCreditCardRequest : public PayCenterRequest {
 public:
  explicit LaunchCreditCardRequest(delegate_OnResult r);
};
class QueryOrderRequest : public PayCenterRequest {
 public:
  QueryOrderRequest(const std::string& order_no, delegate_OnResult r);
};
class LaunchApplePayRequest : public PayCenterRequest {
 public:
  explicit LaunchApplePayRequest(delegate_OnResult r);
};
class GetMerchantRequest : public PayCenterRequest {
 public:
  GetMerchantRequest(const std::string& group, delegate_OnResult r);
};

}  // namespace NetWorkPayC
