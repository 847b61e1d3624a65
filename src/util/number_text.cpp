#include "util/number_text.hpp"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <optional>

namespace {
std::optional<NumberStyle>& Chosen() {
  static std::optional<NumberStyle> chosen;
  return chosen;
}
}  // namespace

NumberStyle NumberStyleOf(const std::string& localeName) {
  NumberStyle style;
  // Read from a locale object of its own: the process's locale (and so printf and the stored
  // values, and cash texts with their point) stays the C one.
  locale_t loc = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(0));
  if (!loc) return style;
  const char* sep = nl_langinfo_l(THOUSANDS_SEP, loc);
  const char* grouping = nl_langinfo_l(GROUPING, loc);
  if (sep && *sep && grouping && *grouping && *grouping != CHAR_MAX) {
    style.separator = sep;
    style.grouping = grouping;
  }
  freelocale(loc);
  return style;
}

void SetNumberStyle(const NumberStyle& style) { Chosen() = style; }
void ResetNumberStyle() { Chosen().reset(); }

std::string FormatN0(int64_t v, const NumberStyle& style) {
  const bool negative = v < 0;
  // Digits of the magnitude, built without negating INT64_MIN.
  std::string digits;
  uint64_t m = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + m % 10));
    m /= 10;
  } while (m);
  std::string out;
  size_t end = digits.size(), g = 0;
  int size = style.grouping.empty() ? 0 : style.grouping[0];
  // Groups from the right; the last size given repeats, CHAR_MAX or 0 ends the grouping.
  while (size > 0 && size != CHAR_MAX && end > static_cast<size_t>(size)) {
    out.insert(0, style.separator + digits.substr(end - size, size));
    end -= size;
    if (g + 1 < style.grouping.size()) size = style.grouping[++g];
  }
  out.insert(0, digits.substr(0, end));
  return negative ? "-" + out : out;
}

std::string FormatN0(int64_t v) {
  if (!Chosen()) Chosen() = NumberStyleOf("");
  return FormatN0(v, *Chosen());
}
