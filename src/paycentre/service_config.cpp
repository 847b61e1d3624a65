#include "paycentre/service_config.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::optional<ServiceConfig> ServiceConfig::Parse(const std::string& jsonText, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    SetError(error, "the configuration is not a JSON object");
    return std::nullopt;
  }
  ServiceConfig c;
  struct Text {
    const char* key;
    std::string* field;
  };
  struct Flag {
    const char* key;
    bool* field;
  };
  const Text texts[] = {{"payCenterUrl", &c.payCenterUrl},       {"payCenterAppKey", &c.payCenterAppKey},
                        {"payCenterAppSecret", &c.payCenterAppSecret}, {"messageEncryptKey", &c.messageEncryptKey},
                        {"authKey", &c.authKey},                 {"buildCode", &c.buildCode},
                        {"serverEmail", &c.serverEmail}};
  const Flag flags[] = {{"isOpenMessageEncrypt", &c.isOpenMessageEncrypt}, {"isPayCenter", &c.isPayCenter}};
  const Text optionalTexts[] = {{"leaderboardBestScore", &c.leaderboardBestScore},
                                {"leaderboardBestStage", &c.leaderboardBestStage},
                                {"leaderboardTotalDiamond", &c.leaderboardTotalDiamond},
                                {"leaderboardPlayTimes", &c.leaderboardPlayTimes},
                                {"UrlStore", &c.UrlStore}};
  std::set<std::string> known;
  for (const Text& t : optionalTexts) {
    known.insert(t.key);
    auto it = j.find(t.key);
    if (it == j.end()) continue;
    if (!it->is_string()) return SetError(error, std::string("member ") + t.key + " must be a string"), std::nullopt;
    *t.field = it->get<std::string>();
  }
  for (const Text& t : texts) {
    known.insert(t.key);
    auto it = j.find(t.key);
    if (it == j.end()) return SetError(error, std::string("missing member ") + t.key), std::nullopt;
    if (!it->is_string()) return SetError(error, std::string("member ") + t.key + " must be a string"), std::nullopt;
    *t.field = it->get<std::string>();
  }
  for (const Flag& f : flags) {
    known.insert(f.key);
    auto it = j.find(f.key);
    if (it == j.end()) return SetError(error, std::string("missing member ") + f.key), std::nullopt;
    if (!it->is_boolean()) return SetError(error, std::string("member ") + f.key + " must be true or false"), std::nullopt;
    *f.field = it->get<bool>();
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key())) return SetError(error, "unknown member " + it.key()), std::nullopt;
  while (!c.payCenterUrl.empty() && c.payCenterUrl.back() == '/') c.payCenterUrl.pop_back();
  // Every encrypted message would fail later, one by one; say so once, at start.
  const size_t keyLength = c.messageEncryptKey.size();
  if (c.isOpenMessageEncrypt && keyLength != 16 && keyLength != 24 && keyLength != 32)
    return SetError(error, "messageEncryptKey must be 16, 24 or 32 bytes long (an AES key) while isOpenMessageEncrypt "
                           "is on; it is " + std::to_string(keyLength)),
           std::nullopt;
  return c;
}

std::optional<ServiceConfig> ServiceConfig::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot read the configuration file " + path);
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string why;
  auto c = Parse(ss.str(), &why);
  if (!c) SetError(error, path + ": " + why);
  return c;
}

std::string ServiceConfig::ToJson() const {
  nlohmann::ordered_json j;
  j["payCenterUrl"] = payCenterUrl;
  j["payCenterAppKey"] = payCenterAppKey;
  j["payCenterAppSecret"] = payCenterAppSecret;
  j["isOpenMessageEncrypt"] = isOpenMessageEncrypt;
  j["messageEncryptKey"] = messageEncryptKey;
  j["authKey"] = authKey;
  j["buildCode"] = buildCode;
  j["isPayCenter"] = isPayCenter;
  j["serverEmail"] = serverEmail;
  j["leaderboardBestScore"] = leaderboardBestScore;
  j["leaderboardBestStage"] = leaderboardBestStage;
  j["leaderboardTotalDiamond"] = leaderboardTotalDiamond;
  j["leaderboardPlayTimes"] = leaderboardPlayTimes;
  j["UrlStore"] = UrlStore;
  return j.dump(2);
}
