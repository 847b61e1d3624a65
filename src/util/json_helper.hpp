// JSON text of records and records from JSON text, mapped by member name.
//
// Records declare their members once with GF_JSON_RECORD(Type, member...). Reading ignores
// unknown members, leaves absent (or null) members at their defaults, and reads std::optional
// members as empty when absent or null. Writing keeps the declared member order.
#pragma once
#include <cmath>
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

// A number read into a member must fit it: no fraction for whole numbers, nothing out of range.
// nlohmann's own conversion truncates and wraps (and is undefined for 8.9e101 into an int).
template <class T, class J>
T Get(const J& j) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) throw ::nlohmann::detail::type_error::create(302, "expected true or false", &j);
    return j.template get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      const auto u = j.template get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        throw ::nlohmann::detail::out_of_range::create(406, "number out of range", &j);
      return static_cast<T>(u);
    }
    if (j.is_number_integer()) {
      const auto i = j.template get<int64_t>();
      if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
        throw ::nlohmann::detail::out_of_range::create(406, "number out of range", &j);
      return static_cast<T>(i);
    }
    if (j.is_number_float()) {
      const double d = j.template get<double>();
      if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
            d <= static_cast<double>(std::numeric_limits<T>::max())))
        throw ::nlohmann::detail::out_of_range::create(406, "number out of range", &j);
    }
    throw ::nlohmann::detail::type_error::create(302, "expected a whole number", &j);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) throw ::nlohmann::detail::type_error::create(302, "expected a number", &j);
    const double d = j.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      throw ::nlohmann::detail::out_of_range::create(406, "number out of range", &j);
    return static_cast<T>(d);
  } else {
    return j.template get<T>();
  }
}

template <class J, class T>
void Read(const J& j, const char* key, T& v) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    if constexpr (IsOptional<T>::value) v.reset();
    return;
  }
  if constexpr (IsOptional<T>::value) v = Get<typename T::value_type>(*it);
  else v = Get<T>(*it);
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
  // JSON text of a record's members in declared order. Bytes that are not UTF-8 (a server's
  // answer quoted in an error, say) become U+FFFD instead of failing the whole text.
  template <class T>
  static std::string ToJson(const T& o) {
    return Dump(nlohmann::ordered_json(o));
  }
  template <class J>
  static std::string Dump(const J& j, int indent = -1) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // Reads the text into T. Throws nlohmann::json::exception on text that is not JSON or does
  // not fit T; callers that must not throw catch it.
  template <class T>
  static T ToObject(std::string_view jsons) {
    return nlohmann::json::parse(jsons).template get<T>();
  }
};
