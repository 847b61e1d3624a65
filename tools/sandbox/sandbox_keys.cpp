// Reading the game's configuration file for the sandbox.
#include "sandbox_keys.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sandbox {

// Turns the configuration's JSON text into a Keys value and back. LoadFile reads the bytes and
// hands them to Parse, which wants nine fields, each of its exact type, and stops at the first
// that does not fit, so the caller gets a complete Keys or one reason. ToJson writes the same nine
// names, so a field added to one of the two must be added to the other.
std::optional<Keys> Keys::Parse(const std::string& jsonText, std::string* error) {
  // error may be null when the caller wants no reason. It is left untouched on success.
  auto fail = [&](const std::string& why) -> std::optional<Keys> {
    if (error) *error = why;
    return std::nullopt;
  };
  // With the last argument false, bad text gives a discarded value instead of an exception.
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  Keys k;
  // Nothing is converted: a number in place of a string is refused, while an empty string passes.
  auto text = [&](const char* name, std::string& out) {
    if (!j.contains(name) || !j[name].is_string()) return false;
    out = j[name].get<std::string>();
    return true;
  };
  // The word true in quotes is a string and is refused.
  auto flag = [&](const char* name, bool& out) {
    if (!j.contains(name) || !j[name].is_boolean()) return false;
    out = j[name].get<bool>();
    return true;
  };
  if (!text("payCenterUrl", k.payCenterUrl)) return fail("payCenterUrl missing or not a string");
  if (!text("payCenterAppKey", k.payCenterAppKey)) return fail("payCenterAppKey missing or not a string");
  if (!text("payCenterAppSecret", k.payCenterAppSecret)) return fail("payCenterAppSecret missing or not a string");
  if (!flag("isOpenMessageEncrypt", k.isOpenMessageEncrypt)) return fail("isOpenMessageEncrypt missing or not a bool");
  if (!text("messageEncryptKey", k.messageEncryptKey)) return fail("messageEncryptKey missing or not a string");
  if (!text("authKey", k.authKey)) return fail("authKey missing or not a string");
  if (!text("buildCode", k.buildCode)) return fail("buildCode missing or not a string");
  if (!flag("isPayCenter", k.isPayCenter)) return fail("isPayCenter missing or not a bool");
  if (!text("serverEmail", k.serverEmail)) return fail("serverEmail missing or not a string");
  return k;
}

std::optional<Keys> Keys::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  // An empty file arrives at Parse as empty text and is refused there as no JSON object.
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

// The ordered type keeps the fields in the order written here. The text holds the secrets in plain
// form, so it must not reach a log.
std::string Keys::ToJson() const {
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
  return j.dump(2);
}

}  // namespace sandbox
