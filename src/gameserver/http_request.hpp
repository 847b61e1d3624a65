// A game-server call: path, ordered parameters, signing, and the query, form or JSON it becomes.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game_object.hpp"
#include "gameserver/request_params.hpp"

namespace NetWork {

struct Response;

// What the manager needs of the configuration; read from FunctionDefine when not given.
struct RequestKeys {
  std::string authKey;
  std::string messageEncryptKey;
  bool isOpenMessageEncrypt = false;
  static RequestKeys FromConfig();
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using delegate_OnResult = std::function<void(const Response&)>;
  static constexpr const char* SignatureName = "signature";
  static constexpr int defTimeOut = 15;
  static constexpr int userLoginTimeOut = 30;
  static inline std::string timezone;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { timezone.clear(); }

  explicit HttpRequest(delegate_OnResult onResult);
  virtual ~HttpRequest() = default;

  delegate_OnResult OnResult;
  std::string api;
  bool isGet = false;
  bool useRawData = false;
  float delayReq = 0;
  int repeat = 1;
  float repeatSpace = 1;
  bool CallOnceWhenError = false;
  int needLog = 2;
  ParamList Params;
  std::optional<std::string> fileData;
  std::string signature;   // last signing input: ends with the signing key, never logged
  std::string signatured;  // last signature
  std::string encryptSignature;
  std::string encryptSignatured;
  int timeout = defTimeOut;
  bool doWithNoToken = true;
  std::string waitName;
  gf::Weak<gf::GameObject> waitParent;
  gf::Weak<gf::GameObject> waitParentEx;
  std::string waitDesc;
  bool updateTimestamp = false;
  bool zip = false;
  bool isEncrypt = false;
  // Carried without behaviour of their own.
  std::string postContentType;
  int failType = 0;
  std::string failDesc = "fail";
  std::function<void()> OnFailedOK;
  bool needToken = true;
  bool isUnique = true;
  long long UserId = 0;

  void AddParam(const std::string& key, ParamValue value) { Params.emplace_back(key, std::move(value)); }
  void AddParam(const std::string& key, const char* value) { AddParam(key, value ? ParamValue(std::string(value)) : ParamValue()); }
  void AddFile(std::string data) { fileData = std::move(data); }
  void UseGZipCompress();
  void UseEncrypt();
  void AddLoginParams(const std::string& distinct_id);
  void SetNotUpdateTimestamp(int _timestamp);
  int GetParamTimeStamp() const;
  static std::string Timezone();

  // Signing over the sorted parameters and the signing key (SHA-1, 40 lowercase hex digits).
  std::string GenSignature(const RequestKeys& keys);
  std::string GenEncryptSignature(const nlohmann::ordered_json& envelope, const RequestKeys& keys);
  // "signature=...&key=value..." in sorted order; keys and values percent-encoded.
  std::string GenGetParams(const RequestKeys& keys);
  struct FormField {
    std::string name;
    std::string value;
    bool isFile = false;
  };
  std::vector<FormField> GenPostForm(const RequestKeys& keys);
  std::string GenPostJsonData(const RequestKeys& keys);
  std::string GenPostByteData(const RequestKeys& keys) { return GenPostJsonData(keys); }
  // The JSON body, as the encrypted envelope when both the switch and isEncrypt are on.
  std::string GenPostBody(const RequestKeys& keys);

  void Post();
  void Get();

 private:
  void TimestampStep();
};

}  // namespace NetWork
