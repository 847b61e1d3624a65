// Shared helpers of the server clients and deposit screens: ids, cash text, packing, filters.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class HelperFuncs {
 public:
  static constexpr const char* DistinctIdTable = "0123456789abcdefghijklmnopqrstuvwxyz";
  static constexpr int hour_sec = 3600;
  static constexpr int day_sec = 86400;
  static constexpr const char* mailRegPattern =
      "^([0-9A-Za-z\\-_\\.]+)@([0-9a-z]+\\.[a-z]{2,3}(\\.[a-z]{2})?)$";

  // The player's numeric user id, held by the service configuration (FunctionDefine).
  static int GetUserId();

  // "yyyy-M-d-<local wall-clock ms since 1970>-<six random digits>-<userId>".
  static std::string GenerateOrderId(int userId);
  static std::string GenerateOrderId(int userId, std::chrono::system_clock::time_point now);
  // count characters of DistinctIdTable drawn from the game's shared generator.
  static std::string CreateRandomIds(int count);
  // Cut after four decimals, round up to cents, drop zero decimals: 1.2301 -> "1.24", 5.50 -> "5.5".
  static std::string AutoDoubleCash(double cash);

  // Base64 of the zlib stream of the text, and back. Never throw: log and give "".
  static std::string ZipCompress(std::string_view param);
  static std::string ZipDecompress(std::string_view param);
  static std::string StringToBase64String(std::string_view source);
  static std::string Base64StringToString(std::string_view str);

  static bool IsEmailString(std::string_view email);
  // Logs the text and shows it to the player: the last notice is recorded for the report, and
  // the on-screen notice the app installs as notificationSink draws it.
  static void ShowNotification(std::string_view str);
  static inline std::function<void(const std::string&)> notificationSink;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { notificationSink = nullptr; }

  // Per-character filters of the card form's fields.
  static bool IsNumberChar(char16_t addedChar);
  static bool IsLetterNumberChar(char16_t addedChar);
  static bool IsEnNameChar(char16_t addedChar);
  static bool IsCountryCodeChar(char16_t addedChar);
  static bool IsStateChar(char16_t addedChar);
  static bool IsCityChar(char16_t addedChar);
  static bool IsPhoneNumberChar(char16_t addedChar);
  static bool IsCardNumberChar(char16_t addedChar);
  static bool IsCardDateChar(char16_t addedChar);
  static bool IsCreditDateChar(char16_t addedChar);
  static bool IsEmailChar(char16_t addedChar);
  static bool IsCashChar(std::string_view text, char16_t addedChar);
  static bool IsCashCharNoMark(std::string_view text, char16_t addedChar);
};
