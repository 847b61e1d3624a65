// The per-build configuration of the server clients, read from a JSON file.
#pragma once
#include <optional>
#include <string>

// The nine per-build values of both server clients and the deposit path. The configuration
// file and the live configuration object both hold exactly these.
// Holds keys: never log, show or write its values.
struct ServerSettings {
  std::string payCenterUrl;  // base of both servers, no trailing slash
  std::string payCenterAppKey;
  std::string payCenterAppSecret;
  bool isOpenMessageEncrypt = false;
  std::string messageEncryptKey;
  std::string authKey;
  std::string buildCode;
  bool isPayCenter = true;
  std::string serverEmail;

  bool operator==(const ServerSettings&) const = default;
};

struct ServiceConfig : ServerSettings {
  // Mobile services; optional members, these defaults when absent.
  std::string leaderboardBestScore = "Best Score";
  std::string leaderboardBestStage = "Best Level";
  std::string leaderboardTotalDiamond = "Total Gems";
  std::string leaderboardPlayTimes = "Games Played";
  std::string UrlStore;  // the game's store page; empty opens nothing

  // The file's members are the nine server settings, each with its JSON type, and optionally
  // the five mobile-services texts. On any problem gives nothing and names the problem in
  // *error (member names only, never a value).
  static std::optional<ServiceConfig> Parse(const std::string& jsonText, std::string* error = nullptr);
  static std::optional<ServiceConfig> LoadFile(const std::string& path, std::string* error = nullptr);
  // The file's text for these values (tests and the sandbox write configurations with it).
  std::string ToJson() const;
};
