// The ordered parameter list of a server request, and how each value is written as text.
#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace NetWork {

// monostate is "no value": such a pair is left out of what is sent and signed.
using ParamValue = std::variant<std::monostate, std::string, int, long long, double, bool>;
using ParamList = std::vector<std::pair<std::string, ParamValue>>;

// A string unchanged, whole numbers in decimal, a double with up to 15 significant digits and
// "." as separator whatever the locale, a bool as "true"/"false".
std::string ParamText(const ParamValue& v);
bool HasValue(const ParamValue& v);
// Stable sort by key in character-code order ("_" before letters, a prefix before longer keys).
void SortParams(ParamList& params);
ParamList::iterator FindParam(ParamList& params, const std::string& key);
// Every byte but the unreserved ones of RFC 3986 as %XX, for query strings.
std::string PercentEncode(const std::string& text);
// "signature=<signature>" and then "&key=value" for every pair in its current order, both
// percent-encoded so that no value can reshape the address. keepUnsendable also writes the
// pairs that have no key or no value.
std::string QueryString(const std::string& signature, const ParamList& params, bool keepUnsendable);
// The pairs a form or JSON body carries, in their order; one without a key or without a value
// is left out with the error line "<where> 错误 api=<api> error:Key=null" (or Value=null).
std::vector<const ParamList::value_type*> SendablePairs(const ParamList& params, const std::string& where,
                                                        const std::string& api);
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace NetWork
