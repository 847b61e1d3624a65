// The envelope of every game-server answer, and the result codes.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/json_helper.hpp"

namespace NetWork {

// Result codes compared with Response::code. Some names share a number, so a switch cannot list
// both of such a pair, and the number alone does not tell which was meant.
struct HttpRespCode {
  // Both are -1; the next three lines pair their names in the same way, for -2, -3 and -4.
  static constexpr int InProgress = -1, Queued = -1;
  static constexpr int ConnectionError = -2, Processing = -2;
  static constexpr int ProtocolError = -3, Initial = -3;
  static constexpr int DataProcessingError = -4, Error = -4;
  static constexpr int Aborted = -5;
  static constexpr int ConnectionTimedOut = -6;
  static constexpr int TimedOut = -7;
  // Also the value a new Response starts with, so code that builds a failure must set another one.
  static constexpr int Succ = 0;
  static constexpr int ServerError = 1000;
  static constexpr int SignError = 1099;
  static constexpr int ReLogin = 1100;
  static constexpr int BonusNotEnough = 1102;
  static constexpr int GemNotEnough = 1103;
  static constexpr int ReInvoteCode = 1113;
  static constexpr int ErrorInvoteCode = 1114;
  static constexpr int WithdrawCannotBeCancelled = 1119;
  static constexpr int Withdrawaling = 1126;
  static constexpr int WillStopServer = 1128;
  static constexpr int ServerStopped = 1129;
  static constexpr int LimitLogin = 1130;
  static constexpr int RepeatWithdrawal = 1138;
  static constexpr int ActivityEnd = 1140;
  static constexpr int LimitInvoteTimes = 1142;
  static constexpr int SelfInvoteCode = 1143;
  static constexpr int BothInvoteCode = 1144;
  static constexpr int ProgressionRecharge_ActivityEnd = 1145;
  static constexpr int Black = 1200;
  static constexpr int Frozen = 1203;
  static constexpr int NoAccount = 1204;
  static constexpr int CommonErrorCode = 20001;
  // Set on this side by Response::ToObject and ResponseParser::ToObjectEx when an answer can't be
  // turned into its message type.
  static constexpr int SerializeFail = 100000;
  static constexpr int UnZipFail = 100001;
  static constexpr int HttpClientError = 100002;
  static constexpr int SerializeFailEx = 100003;

  // Two codes, 1140 and 1145, mean an ended activity; asking here keeps callers from testing just
  // one of them.
  static bool IsActivityEndCode(int code) { return code == ActivityEnd || code == ProgressionRecharge_ActivityEnd; }
};

struct PopupNotice {
  int id = 0;
  int type = 0;
  int start_time = 0;
  int end_time = 0;
  std::string title;
  std::string describe;
};
GF_JSON_RECORD(PopupNotice, id, type, start_time, end_time, title, describe)

struct HttpNotification {
  std::string name;
};
GF_JSON_RECORD(HttpNotification, name)

struct Response {
  // Zero reads as success. This is why GF_JSON_RESPONSE refuses an answer without "code": the
  // default left in place would look like a good result.
  int code = 0;
  // Empty when there is no time; TimeSpan then gives 0, so a caller that must tell a missing time
  // from a real zero has to look at this field.
  std::optional<int> time;
  std::string message;
  // Reading failures put their text here too, while message stays empty.
  std::string error;
  std::vector<std::string> errors;
  // Held as raw JSON, so it may have any shape and its user has to check the type before reading
  // it.
  std::optional<nlohmann::json> tag;
  std::optional<PopupNotice> popup_notice;
  std::vector<HttpNotification> notification;

  // Makes the type polymorphic, which the dynamic_cast in As needs.
  virtual ~Response() = default;

  int TimeSpan() const { return time.value_or(0); }
  bool HasPopupNotice() const { return popup_notice.has_value(); }
  const std::string& Error() const { return error; }
  // Virtual so that a message type can write more than the envelope; the base version leaves out
  // "data".
  virtual std::string ToJson() const;

  // The envelope (or message answer) read from text; a reading failure gives a fresh T with
  // code 100000 and the failure message as error.
  template <class T>
  static std::shared_ptr<T> ToObject(std::string_view jsons) {
    // The checks in GF_JSON_RESPONSE throw from inside this call and end in the catch below. For a
    // message type, {"code":0} without "data" comes back with code 100000, whereas {"code":1102}
    // without "data" passes that check and keeps its own code.
    try {
      return std::make_shared<T>(JsonHelper::ToObject<T>(jsons));
    } catch (const std::exception& e) {
      // A new object, so no half-read field survives into the failure result. T must be
      // default-constructible for this.
      auto t = std::make_shared<T>();
      t->code = HttpRespCode::SerializeFail;
      t->error = e.what();
      return t;
    }
  }
  // The answer as its message type, or null.
  template <class T>
  const T* As() const { return dynamic_cast<const T*>(this); }
};
// "data" is not in the list because its type differs by message; GF_JSON_RESPONSE adds it after
// calling these envelope conversions.
GF_JSON_RECORD(Response, code, time, message, error, errors, tag, popup_notice, notification)

// A message answer: the envelope plus its "data". An answer without "code", or a success (code 0)
// without the "data" the message needs, is unreadable: it must never pass for a success.
#define GF_JSON_RESPONSE(Type)                                                                    \
  template <class BasicJson,                                                                      \
            ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
  inline void to_json(BasicJson& gf_j, const Type& gf_t) {                                        \
    to_json(gf_j, static_cast<const ::NetWork::Response&>(gf_t));                                 \
    ::gf::jsonrec::Write(gf_j, "data", gf_t.data);                                                \
  }                                                                                               \
  template <class BasicJson,                                                                      \
            ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
  inline void from_json(const BasicJson& gf_j, Type& gf_t) {                                      \
    if (!gf_j.is_object() || !gf_j.contains("code") || gf_j["code"].is_null())                   \
      throw ::nlohmann::detail::type_error::create(302, "answer without code", &gf_j);            \
    from_json(gf_j, static_cast<::NetWork::Response&>(gf_t));                                     \
    auto gf_d = gf_j.find("data");                                                                \
    if (gf_t.code == 0 && (gf_d == gf_j.end() || gf_d->is_null()))                                \
      throw ::nlohmann::detail::type_error::create(302, "success answer without data", &gf_j);    \
    ::gf::jsonrec::Read(gf_j, "data", gf_t.data);                                                 \
  }

}  // namespace NetWork
