/*
 * Turns one ordered parameter list into the signed query, form or JSON of a game-server call. The
 * Gen methods for a query, form or JSON body first settle the timestamp, then sign the sorted
 * pairs with the key appended. GenPostBody may wrap the finished JSON in an encrypted envelope,
 * which gets a timestamp and signature of its own. Post and Get pass the request on through
 * shared_from_this, so it must already be owned by a shared_ptr.
 */
#include "gameserver/http_request.hpp"

#include "util/json_helper.hpp"

#include <ctime>

#include "gameserver/aes_utils.hpp"
#include "gameserver/http_manager.hpp"
#include "paycentre/function_define.hpp"
#include "platform/codec/digest.hpp"
#include "platform/system/system_services.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"

namespace NetWork {

RequestKeys RequestKeys::FromConfig() {
  // Without settings the keys stay empty and the encryption switch stays off, which sends
  // GenPostBody down its plain JSON path.
  const ServerSettings* s = FunctionDefine::Settings();
  if (!s) return {};
  return {s->authKey, s->messageEncryptKey, s->isOpenMessageEncrypt};
}

HttpRequest::HttpRequest(delegate_OnResult onResult) : OnResult(std::move(onResult)) {}

void HttpRequest::UseGZipCompress() {
  zip = true;
  AddParam("gz_compress", 1);
}

void HttpRequest::UseEncrypt() {
  isEncrypt = true;
  useRawData = true;
}

void HttpRequest::AddLoginParams(const std::string& distinct_id) {
  AddParam("timezone", Timezone());
  AddParam("language", gf::System::Get().systemLanguage());
  AddParam("distinct_id", distinct_id);
}

// Pins the timestamp: with updateTimestamp off, TimestampStep leaves an existing pair as it is.
void HttpRequest::SetNotUpdateTimestamp(int _timestamp) {
  updateTimestamp = false;
  AddParam("timestamp", _timestamp);
}

int HttpRequest::GetParamTimeStamp() const {
  for (const auto& [k, v] : Params)
    if (k == "timestamp") {
      // Only the two integer types count; a timestamp held as text or double is passed over and
      // the server clock is used instead.
      if (const int* i = std::get_if<int>(&v)) return *i;
      if (const long long* l = std::get_if<long long>(&v)) return static_cast<int>(*l);
    }
  return ServerTimeTool::ServerTimeSpanSecondsInt32();
}

std::string HttpRequest::Timezone() {
  // Kept in a static for the whole process, so a later change of zone goes unseen until
  // ResetStatics empties it.
  if (timezone.empty()) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    timezone = std::to_string(local.tm_gmtoff / 3600);  // hours part, toward zero: +05:30 -> 5
    DebugLog::Orange("本地时区 => UTC：" + timezone);
  }
  return timezone;
}

// Must run before signing, since the timestamp is part of the signed text. An existing one is
// rewritten only when updateTimestamp is set, so by default a request built again for a retry
// keeps its first timestamp.
void HttpRequest::TimestampStep() {
  auto it = FindParam(Params, "timestamp");
  if (it == Params.end()) AddParam("timestamp", ServerTimeTool::ServerTimeSpanSecondsInt32());
  else if (updateTimestamp) it->second = ServerTimeTool::ServerTimeSpanSecondsInt32();
}

std::string HttpRequest::GenSignature(const RequestKeys& keys) {
  // Sorts the member list itself, not a copy; GenGetParams relies on this to write its query in
  // the signed order. With b=2, a=1 and key K the signing input becomes "a=1&b=2K".
  SortParams(Params);
  std::string text;
  for (const auto& [key, value] : Params) {
    if (key.empty() || !HasValue(value) || key == "file") continue;
    std::string v = ParamText(value);
    if (isGet && key.find("picture") != std::string::npos) v = ReplaceAll(v, "&", "%26");
    if (!text.empty()) text += '&';
    text += key;
    text += '=';
    text += v;
  }
  signature = text + keys.authKey;
  signatured = gf::codec::Sha1Hex(signature);
  if (needLog >= 1) DebugLog::Log(std::string(DebugLog::HttpRequest) + "【Request " + api + "】" + DebugLog::End);
  return signatured;
}

std::string HttpRequest::GenEncryptSignature(const nlohmann::ordered_json& envelope, const RequestKeys& keys) {
  // Read back from the envelope so that the signed text is built from the very fields being sent.
  const std::string encrypted = envelope.value("encrypted", std::string());
  const long long ts = envelope.value("timestamp", 0LL);
  encryptSignature = "encrypted=" + encrypted + "&timestamp=" + std::to_string(ts) + keys.authKey;
  encryptSignatured = gf::codec::Sha1Hex(encryptSignature);
  if (needLog >= 1) DebugLog::Log(std::string(DebugLog::HttpRequest) + "【Request " + api + "】EncryptSignature");
  return encryptSignatured;
}

std::string HttpRequest::GenGetParams(const RequestKeys& keys) {
  TimestampStep();
  GenSignature(keys);
  // Signed over the raw values; the pairs signing leaves out are left out here too.
  return QueryString(signatured, Params, false);
}

std::vector<HttpRequest::FormField> HttpRequest::GenPostForm(const RequestKeys& keys) {
  TimestampStep();
  std::vector<FormField> fields;
  // The pointers lead into Params, so their pairs are copied out before GenSignature sorts the
  // list and moves them. The fields therefore keep the order before that sort.
  for (const auto* pair : SendablePairs(Params, "HttpRequest GenPostForm", api))
    fields.push_back({pair->first, ParamText(pair->second), false});
  if (fileData) fields.push_back({"file", *fileData, true});
  GenSignature(keys);
  fields.push_back({SignatureName, signatured, false});
  return fields;
}

std::string HttpRequest::GenPostJsonData(const RequestKeys& keys) {
  TimestampStep();
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Each value goes out as a JSON string, so int 5 is sent as "5", the same text that signing
  // uses.
  for (const auto* pair : SendablePairs(Params, "HttpRequest GenPostData", api)) j[pair->first] = ParamText(pair->second);
  GenSignature(keys);
  j[SignatureName] = signatured;
  return JsonHelper::Dump(j);
}

std::string HttpRequest::GenPostBody(const RequestKeys& keys) {
  if (!(keys.isOpenMessageEncrypt && isEncrypt)) return GenPostJsonData(keys);
  const std::string body = GenPostByteData(keys);
  const std::string inner = AESUtils::AESEncrypt(keys.messageEncryptKey, body);
  nlohmann::ordered_json env = nlohmann::ordered_json::object();
  env["encrypted"] = HelperFuncs::ZipCompress(inner);
  // Taken after the inner body is built, because that step puts the timestamp into Params; both
  // layers then carry the same one.
  env["timestamp"] = GetParamTimeStamp();
  env[SignatureName] = GenEncryptSignature(env, keys);
  return JsonHelper::Dump(env);
}

void HttpRequest::Post() { HttpManager::Post(shared_from_this()); }
void HttpRequest::Get() { HttpManager::Get(shared_from_this()); }

}  // namespace NetWork
