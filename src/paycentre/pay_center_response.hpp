// The pay centre's answer envelope, the order states and the answers of each request type.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameserver/charge_messages.hpp"
#include "gameserver/charge_records.hpp"
#include "util/json_helper.hpp"

namespace NetWorkPayC {

// States of an order, not of the answer that carries them: an envelope status of 1 with a data
// status of 1 is a successful query about an order still in Paying. The values are the numbers in
// the JSON, so renumbering them would misread answers. The enum is unscoped, so an int status
// compares with it directly.
enum QueryOrderState { Creat = 0, Paying = 1, PayFailed = 2, PaySuccess = 3, PayBacking = 4, PayBacked = 5, PayCancel = 9 };

struct Error {
  int error_code = 0;
  // Optional, so a missing message can be told from an empty one: ErrorStringToUser replaces the
  // missing one with "Charge Failed" but returns an empty one as it is.
  std::optional<std::string> error_msg;
};
GF_JSON_RECORD(Error, error_code, error_msg)

struct PayCenterResponse {
  std::string info;
  // Kept optional so that an answer without a status is not mistaken for one that says 0.
  std::optional<int> status;
  std::optional<Error> error;

  virtual ~PayCenterResponse() = default;
  // -1 stands for "no status", as after an unreadable answer.
  int Status() const { return status.value_or(-1); }
  // Success is exactly 1. A missing status (-1) and the 0 that PayCenterManager writes for an HTTP
  // error both count as failed, so callers need this one test.
  bool IsFailed() const { return Status() != 1; }
  std::string ErrorString() const;
  // Never the transport's "Request Successfully, but server error" wording.
  std::string ErrorStringToUser() const;

  // Text that is not JSON, or does not fit T, reads as a failed envelope (no status) with the
  // reason in info.
  template <class T>
  static T ToObject(std::string_view text) {
    try {
      return JsonHelper::ToObject<T>(text);
    } catch (const std::exception& e) {
      // A fresh T drops whatever was read before the exception. Its status stays empty, so
      // Status() gives -1 and IsFailed() is true. The "success answer without data" error thrown
      // by the response macro ends here too, so callers see a failed envelope and no exception
      // from parsing.
      T t;
      t.info = std::string("unreadable answer: ") + e.what();
      return t;
    }
  }
};
// Supplies the envelope conversions that GF_JSON_PAYC_RESPONSE calls through its casts to the base
// type, so a new envelope field has to be listed here to be read for every response type.
GF_JSON_RECORD(PayCenterResponse, info, status, error)

// A success (status 1) without the "data" its request needs is unreadable, so it reads as failed.
#define GF_JSON_PAYC_RESPONSE(Type)                                                               \
  template <class BasicJson,                                                                      \
            ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
  inline void to_json(BasicJson& gf_j, const Type& gf_t) {                                        \
    to_json(gf_j, static_cast<const ::NetWorkPayC::PayCenterResponse&>(gf_t));                    \
    ::gf::jsonrec::Write(gf_j, "data", gf_t.data);                                                \
  }                                                                                               \
  template <class BasicJson,                                                                      \
            ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
  inline void from_json(const BasicJson& gf_j, Type& gf_t) {                                      \
    from_json(gf_j, static_cast<::NetWorkPayC::PayCenterResponse&>(gf_t));                        \
    auto gf_d = gf_j.find("data");                                                                \
    if (gf_t.Status() == 1 && (gf_d == gf_j.end() || gf_d->is_null()))                            \
      throw ::nlohmann::detail::type_error::create(302, "success answer without data", &gf_j);    \
    ::gf::jsonrec::Read(gf_j, "data", gf_t.data);                                                 \
  }

using NetWork::Field;
using NetWork::Monitor;

struct LaunchPaypalResponse : PayCenterResponse {
  struct Data {
    std::string step, order_no, app_order_id, url;
    // Separate from the envelope's status; IsFailed does not look at it.
    int status = 0;
    Monitor monitor;
  };
  // A failed answer may come without "data", so test IsFailed before relying on these values.
  Data data;
};
// Data needs its own conversions because the response macro reads and writes "data" as one value.
GF_JSON_RECORD(LaunchPaypalResponse::Data, step, order_no, app_order_id, url, status, monitor)
GF_JSON_PAYC_RESPONSE(LaunchPaypalResponse)

struct Helper {
  // Passed on unchanged beside the decrypted content; a helper where this is empty is skipped.
  std::string sub_string;
  std::string content;  // "<iv>#<Base64 ciphertext>"
};
GF_JSON_RECORD(Helper, sub_string, content)

struct LaunchCreditCardResponse : PayCenterResponse {
  struct Data {
    std::string step, order_no, app_order_id, url;
    int status = 0;
    Monitor monitor;
    std::vector<Field> fields;
    std::string request_id;
    std::vector<Helper> helpers;

    // The page scripts, decrypted with the app secret; helpers of another form, or that do
    // not decrypt, are skipped.
    std::vector<NetWork::JavaScript> HelperToJavaScript() const;
    // Takes the secret as an argument, so it works without loaded settings; the overload above
    // passes the configured one.
    std::vector<NetWork::JavaScript> HelperToJavaScript(const std::string& appSecret) const;
  };
  Data data;
};
GF_JSON_RECORD(LaunchCreditCardResponse::Data, step, order_no, app_order_id, url, status, monitor, fields,
               request_id, helpers)
GF_JSON_PAYC_RESPONSE(LaunchCreditCardResponse)

struct QueryOrderResponse : PayCenterResponse {
  struct Data {
    // The amounts are text, so they must be converted before any arithmetic.
    std::string request_id, order_no, app_order_id, currency, amount, fee, net_amount;
    int status = 0;  // a QueryOrderState
    std::string created_at, pay_at;
  };
  Data data;
};
GF_JSON_RECORD(QueryOrderResponse::Data, request_id, order_no, app_order_id, currency, amount, fee, net_amount,
               status, created_at, pay_at)
GF_JSON_PAYC_RESPONSE(QueryOrderResponse)

struct LaunchApplePayResponse : PayCenterResponse {
  struct Data {
    std::string step, order_no, app_order_id;
    int status = 0;
  };
  Data data;
};
// A member added to Data must be added to this list as well, or it keeps its default when an
// answer is read.
GF_JSON_RECORD(LaunchApplePayResponse::Data, step, order_no, app_order_id, status)
GF_JSON_PAYC_RESPONSE(LaunchApplePayResponse)

struct GetMerchantResponse : PayCenterResponse {
  struct Data {
    int id = 0;
    std::string merchant_id, gateway, group;
  };
  Data data;
};
GF_JSON_RECORD(GetMerchantResponse::Data, id, merchant_id, gateway, group)
GF_JSON_PAYC_RESPONSE(GetMerchantResponse)

}  // namespace NetWorkPayC
