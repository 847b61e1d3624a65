/*
 * Reads the configuration from JSON, checks it strictly and writes it back. One table, kMembers,
 * drives all of this: Parse uses it to find, type-check and store each member and to reject
 * unknown ones, and ToJson uses it to write them. LoadFile reads the file's text, hands it to
 * Parse and puts the path before any problem reported. A caller gets either a complete
 * configuration or nothing.
 */
#include "paycentre/service_config.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

// Callers may pass a null error pointer when they do not need the reason.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Every member of the file, in the order the file is written; one of text and flag is set.
struct Member {
  const char* key;
  std::string ServiceConfig::*text = nullptr;
  bool ServiceConfig::*flag = nullptr;
  bool optional = false;
};
// A new setting needs a row here: without one, Parse rejects its key as unknown and ToJson leaves
// it out.
const Member kMembers[] = {
    {"payCenterUrl", &ServiceConfig::payCenterUrl},
    {"payCenterAppKey", &ServiceConfig::payCenterAppKey},
    {"payCenterAppSecret", &ServiceConfig::payCenterAppSecret},
    {"isOpenMessageEncrypt", nullptr, &ServiceConfig::isOpenMessageEncrypt},
    {"messageEncryptKey", &ServiceConfig::messageEncryptKey},
    {"authKey", &ServiceConfig::authKey},
    {"buildCode", &ServiceConfig::buildCode},
    {"isPayCenter", nullptr, &ServiceConfig::isPayCenter},
    {"serverEmail", &ServiceConfig::serverEmail},
    {"leaderboardBestScore", &ServiceConfig::leaderboardBestScore, nullptr, true},
    {"leaderboardBestStage", &ServiceConfig::leaderboardBestStage, nullptr, true},
    {"leaderboardTotalDiamond", &ServiceConfig::leaderboardTotalDiamond, nullptr, true},
    {"leaderboardPlayTimes", &ServiceConfig::leaderboardPlayTimes, nullptr, true},
    {"UrlStore", &ServiceConfig::UrlStore, nullptr, true},
};

}  // namespace

std::optional<ServiceConfig> ServiceConfig::Parse(const std::string& jsonText, std::string* error) {
  // The false turns exceptions off, so malformed text comes back as a discarded value and is
  // handled by the next test.
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    SetError(error, "the configuration is not a JSON object");
    return std::nullopt;
  }
  ServiceConfig c;
  for (const Member& m : kMembers) {
    auto it = j.find(m.key);
    if (it == j.end()) {
      if (m.optional) continue;
      // The comma expression records the reason and then returns nullopt; the returns below do the
      // same.
      return SetError(error, std::string("missing member ") + m.key), std::nullopt;
    }
    // Checked before get, which would throw on a value of another type.
    if (m.text && !it->is_string()) return SetError(error, std::string("member ") + m.key + " must be a string"), std::nullopt;
    if (m.flag && !it->is_boolean())
      return SetError(error, std::string("member ") + m.key + " must be true or false"), std::nullopt;
    if (m.text) c.*m.text = it->get<std::string>();
    else c.*m.flag = it->get<bool>();
  }
  // Catches misspelled names. A file with "UrlStor" would otherwise load with UrlStore silently
  // left at its default.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(std::begin(kMembers), std::end(kMembers), [&](const Member& m) { return it.key() == m.key; }))
      return SetError(error, "unknown member " + it.key()), std::nullopt;
  while (!c.payCenterUrl.empty() && c.payCenterUrl.back() == '/') c.payCenterUrl.pop_back();
  // Every encrypted message would fail later, one by one; say so once, at start.
  const size_t keyLength = c.messageEncryptKey.size();
  // The length counts bytes, not characters. A 20-byte key is refused while encryption is on but
  // accepted while it is off.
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
  // An empty file leaves the text empty, which Parse then refuses as not being a JSON object.
  ss << in.rdbuf();
  std::string why;
  auto c = Parse(ss.str(), &why);
  if (!c) SetError(error, path + ": " + why);
  return c;
}

std::string ServiceConfig::ToJson() const {
  // The ordered type keeps the table's order; plain nlohmann::json would sort the members by name.
  nlohmann::ordered_json j;
  for (const Member& m : kMembers) {
    if (m.text) j[m.key] = this->*m.text;
    else j[m.key] = this->*m.flag;
  }
  return j.dump(2);
}
