/*
 * Writes parameter values as text and supplies the list operations behind signing and sending. The
 * signature, query, form and JSON body take their value text from ParamText, which keeps them in
 * agreement. SortParams reorders the caller's list, while SendablePairs returns pointers into it
 * that hold only until the list is changed or sorted.
 */
#include "gameserver/request_params.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "util/debug_log.hpp"

namespace NetWork {

std::string ParamText(const ParamValue& v) {
  struct V {
    // No value gives the same text as an empty string; only HasValue tells them apart.
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(long long i) const { return std::to_string(i); }
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3", and 3.0 gives "3".
    std::string operator()(double d) const { return fmt::format("{:.15g}", d); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  };
  return std::visit(V{}, v);
}

bool HasValue(const ParamValue& v) { return !std::holds_alternative<std::monostate>(v); }

void SortParams(ParamList& params) {
  // Stability keeps pairs with equal keys in the order they were added, so the signed text is
  // repeatable.
  std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

ParamList::iterator FindParam(ParamList& params, const std::string& key) {
  return std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.first == key; });
}

std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // Unsigned, because a negative char would index outside kHex. Byte 0xE4 splits into 14 and 4 and
  // becomes "%E4".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
    }
  }
  return out;
}

std::string QueryString(const std::string& signature, const ParamList& params, bool keepUnsendable) {
  std::string q = "signature=" + signature;
  for (const auto& [key, value] : params) {
    if (!keepUnsendable && (key.empty() || !HasValue(value))) continue;
    q += '&';
    q += PercentEncode(key);
    q += '=';
    q += PercentEncode(ParamText(value));
  }
  return q;
}

std::vector<const ParamList::value_type*> SendablePairs(const ParamList& params, const std::string& where,
                                                        const std::string& api) {
  std::vector<const ParamList::value_type*> out;
  out.reserve(params.size());
  for (const auto& pair : params) {
    if (pair.first.empty()) DebugLog::LogError(where + " 错误 api=" + api + " error:Key=null");
    else if (!HasValue(pair.second)) DebugLog::LogError(where + " 错误 api=" + api + " error:Value=null");
    else out.push_back(&pair);
  }
  return out;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty pattern matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // replaced again: "&" to "&&" turns "a&b" into "a&&b".
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) text.replace(pos, from.size(), to);
  return text;
}

}  // namespace NetWork
