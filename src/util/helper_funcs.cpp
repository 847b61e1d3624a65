/*
 * Builds order ids and cash texts, packs text for transport, checks e-mail addresses and filters
 * typed characters. Random parts come from RandomCenter, so making an id advances the sequence its
 * other users draw from. Packing and decoding catch standard exceptions, log them through DebugLog
 * and return an empty string, which a caller cannot tell from the result for empty input.
 */
#include "util/helper_funcs.hpp"

#include "engine/ui_state.hpp"

#include <fmt/format.h>

#include <cmath>
#include <ctime>
#include <regex>

#include "platform/codec/base64.hpp"
#include "platform/codec/zlib_stream.hpp"
#include "util/debug_log.hpp"
#include "util/random_center.hpp"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Compiled on the first call and kept, since building a std::regex is costly compared with
// matching one.
const std::regex& MailReg() {
  static const std::regex re(HelperFuncs::mailRegPattern, std::regex::ECMAScript | std::regex::optimize);
  return re;
}

}  // namespace

std::string HelperFuncs::GenerateOrderId(int userId) {
  return GenerateOrderId(userId, std::chrono::system_clock::now());
}

std::string HelperFuncs::GenerateOrderId(int userId, std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  // Fills the local struct rather than the static buffer localtime shares between callers, and
  // supplies the tm_gmtoff used below.
  localtime_r(&secs, &local);
  // Milliseconds of the local wall clock counted as if it were UTC, to the nearest whole one.
  const double utcMs = duration<double, std::milli>(now.time_since_epoch()).count();
  // tm_gmtoff is in seconds east of UTC, hence the 1000: at UTC+2 it is 7200 and adds 7,200,000
  // ms.
  const auto stamp = static_cast<long long>(std::llround(utcMs + static_cast<double>(local.tm_gmtoff) * 1000.0));
  // The upper bound is excluded, so draws run from 100000 to 999998 and have six digits without
  // padding.
  const int random = RandomCenter::Instance().GetIntRange(100000, 999999);
  return fmt::format("{}-{}-{}-{}-{}-{}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, stamp,
                     random, userId);
}

std::string HelperFuncs::CreateRandomIds(int count) {
  std::string out;
  if (count < 1) return out;
  out.reserve(static_cast<size_t>(count));
  // With 36 excluded the index stays within 0 to 35, matching the table's 36 characters.
  for (int i = 0; i < count; ++i) out.push_back(DistinctIdTable[RandomCenter::Instance().GetIntRange(0, 36)]);
  return out;
}

std::string HelperFuncs::AutoDoubleCash(double cash) {
  // The floor drops anything past the fourth decimal before the ceil can see it: 2.00001 becomes
  // 20000, then 200, then 2.00, not 2.01.
  const double v = std::ceil(std::floor(cash * 10000) / 100) / 100;
  std::string s = fmt::format("{:.2f}", v);  // fmt ignores the locale unless asked: always "."
  const size_t dot = s.find('.');
  if (dot == std::string::npos || dot + 2 >= s.size()) return s;
  const char d1 = s[dot + 1], d2 = s[dot + 2];
  // Zeros are dropped only from the end: 2.00 gives "2" and 0.50 gives "0.5", while 3.05 keeps
  // both decimals.
  if (d1 == '0' && d2 == '0') return s.substr(0, dot);
  if (d1 != '0' && d2 == '0') return s.substr(0, dot + 2);
  return s;
}

std::string HelperFuncs::ZipCompress(std::string_view param) {
  if (param.empty()) return {};
  try {
    const std::string packed = gf::codec::ZlibCompress(param);
    DebugLog::Log(fmt::format("ZipCompress compressedData.Length = {}", packed.size()));
    return gf::codec::Base64Encode(packed);
  } catch (const std::exception& e) {
    DebugLog::LogError(std::string("ZipCompress fail ") + e.what());
    return {};
  }
}

std::string HelperFuncs::ZipDecompress(std::string_view param) {
  if (param.empty()) return {};
  try {
    // Undoes ZipCompress in reverse order, Base64 first; a failure in either step lands in the
    // same catch.
    return gf::codec::ZlibDecompress(gf::codec::Base64Decode(param));
  } catch (const std::exception& e) {
    DebugLog::LogError(std::string("ZipDecompress fail ") + e.what());
    return {};
  }
}

std::string HelperFuncs::StringToBase64String(std::string_view source) { return gf::codec::Base64Encode(source); }

std::string HelperFuncs::Base64StringToString(std::string_view str) {
  try {
    return gf::codec::Base64Decode(str);
  } catch (const std::exception& e) {
    DebugLog::LogError(std::string("Base64StringToString fail ") + e.what());
    return {};
  }
}

bool HelperFuncs::IsEmailString(std::string_view email) {
  std::string lower(email);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::regex_match(lower, MailReg());
}

void HelperFuncs::ShowNotification(std::string_view str) {
  DebugLog::Yellow(std::string("ShowNotification = ").append(str));
  const std::string text(str);
  gf::UiState::Notice(text);
  // Calling an empty std::function throws, so without an installed sink the notice is just logged
  // and recorded.
  if (notificationSink) notificationSink(text);
}

bool HelperFuncs::IsNumberChar(char16_t c) { return IsDigit(c); }
bool HelperFuncs::IsLetterNumberChar(char16_t c) { return IsLetter(c) || IsDigit(c); }
bool HelperFuncs::IsEnNameChar(char16_t c) { return IsLetter(c); }
bool HelperFuncs::IsCountryCodeChar(char16_t c) { return IsLetter(c); }
bool HelperFuncs::IsStateChar(char16_t c) { return IsLetter(c) || c == u' '; }
bool HelperFuncs::IsCityChar(char16_t c) { return IsLetter(c) || c == u' '; }
bool HelperFuncs::IsPhoneNumberChar(char16_t c) { return IsDigit(c) || c == u'+'; }
bool HelperFuncs::IsCardNumberChar(char16_t c) { return IsDigit(c) || c == u' '; }
bool HelperFuncs::IsCardDateChar(char16_t c) { return IsDigit(c) || c == u'/'; }
bool HelperFuncs::IsCreditDateChar(char16_t c) { return IsDigit(c) || c == u'/'; }
bool HelperFuncs::IsEmailChar(char16_t c) {
  return IsLetter(c) || IsDigit(c) || c == u'.' || c == u'@' || c == u'_' || c == u'-';
}
// text is what the field holds before c is added: with "1.5" in it a second point is refused,
// while digits still pass.
bool HelperFuncs::IsCashChar(std::string_view text, char16_t c) {
  if (IsDigit(c)) return true;
  if (c == u'.') return text.find('.') == std::string_view::npos;
  if (c == u'$') return text.find('$') == std::string_view::npos;
  return false;
}
bool HelperFuncs::IsCashCharNoMark(std::string_view text, char16_t c) {
  if (IsDigit(c)) return true;
  if (c == u'.') return text.find('.') == std::string_view::npos;
  return false;
}
