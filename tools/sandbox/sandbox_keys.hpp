// The keys the sandbox servers check requests with, read from the game's configuration file.
#pragma once
#include <optional>
#include <string>

namespace sandbox {

// Holds secrets: never logged or answered.
struct Keys {
  std::string payCenterUrl;
  std::string payCenterAppKey;
  std::string payCenterAppSecret;
  bool isOpenMessageEncrypt = false;
  std::string messageEncryptKey;
  std::string authKey;
  std::string buildCode;
  bool isPayCenter = true;
  std::string serverEmail;

  // The same JSON members as the game's file; all nine must be there with their JSON types.
  // Errors name members only, never values.
  static std::optional<Keys> Parse(const std::string& jsonText, std::string* error = nullptr);
  static std::optional<Keys> LoadFile(const std::string& path, std::string* error = nullptr);
  // The same file with payCenterUrl pointed at a running sandbox (other members unchanged).
  std::string ToJson() const;
};

}  // namespace sandbox
