// JSON text of records and records from JSON text, mapped by member name.
//
// Records declare their members once with GF_JSON_RECORD(Type, member...). Reading ignores
// unknown members, leaves absent (or null) members at their defaults, and reads std::optional
// members as empty when absent or null. Writing keeps the declared member order.
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace gf::jsonrec {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class J, class T>
void Write(J& j, const char* key, const T& v) {
  if constexpr (IsOptional<T>::value) {
    if (v) j[key] = *v;
    else j[key] = nullptr;
  } else {
    j[key] = v;
  }
}

// A number member read into an integer must fit it: 4294967297 is not a status of 1, and a
// fraction too large for the type has no value at all. Such text does not fit the record.
template <class T, class J>
T Get(const J& value, const char* key) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    bool fits = true;
    if (value.is_number_float()) {
      const double d = value.template get<double>();
      fits = d >= static_cast<double>(std::numeric_limits<T>::min()) &&
             d <= static_cast<double>(std::numeric_limits<T>::max());
    } else if (value.is_number_unsigned()) {
      fits = value.template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    } else if (value.is_number_integer()) {
      const int64_t n = value.template get<int64_t>();
      if constexpr (std::is_signed_v<T>) {
        fits = n >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               n <= static_cast<int64_t>(std::numeric_limits<T>::max());
      } else {
        fits = n >= 0 && static_cast<uint64_t>(n) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
      }
    }
    if (!fits)
      throw nlohmann::detail::type_error::create(
          302, std::string("number out of range for member ") + key, &value);
  }
  return value.template get<T>();
}

template <class J, class T>
void Read(const J& j, const char* key, T& v) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    if constexpr (IsOptional<T>::value) v.reset();
    return;
  }
  if constexpr (IsOptional<T>::value) v = Get<typename T::value_type>(*it, key);
  else v = Get<T>(*it, key);
}

}  // namespace gf::jsonrec

#define GF_JSON_WRITE_MEMBER(m) ::gf::jsonrec::Write(gf_j, #m, gf_t.m);
#define GF_JSON_READ_MEMBER(m) ::gf::jsonrec::Read(gf_j, #m, gf_t.m);

// Declares to_json / from_json for a record, for every nlohmann basic_json flavour.
#define GF_JSON_RECORD(Type, ...)                                                                 \
  template <class BasicJson,                                                                      \
            ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
  inline void to_json(BasicJson& gf_j, const Type& gf_t) {                                        \
    gf_j = BasicJson::object();                                                                   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(GF_JSON_WRITE_MEMBER, __VA_ARGS__))                 \
  }                                                                                               \
  template <class BasicJson,                                                                      \
            ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
  inline void from_json(const BasicJson& gf_j, Type& gf_t) {                                      \
    if (!gf_j.is_object()) throw ::nlohmann::detail::type_error::create(302, "expected an object for " #Type, &gf_j); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(GF_JSON_READ_MEMBER, __VA_ARGS__))                  \
  }

class JsonHelper {
 public:
  // JSON text of a record's members in declared order. Text that is not UTF-8 (a server's
  // answer quoted in an error, say) is written with U+FFFD in place of the bad bytes: never a throw.
  template <class T>
  static std::string ToJson(const T& o) {
    return nlohmann::ordered_json(o).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  // Reads the text into T. Throws nlohmann::json::exception on text that is not JSON or does
  // not fit T; callers that must not throw catch it.
  template <class T>
  static T ToObject(std::string_view jsons) {
    return nlohmann::json::parse(jsons).template get<T>();
  }
};
