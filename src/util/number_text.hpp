// "n0" texts: whole numbers with the thousands separators of the player's locale.
#pragma once
#include <cstdint>
#include <string>

// How a locale groups the digits of whole numbers.
struct NumberStyle {
  std::string separator = ",";  // UTF-8: some locales use a narrow no-break space
  std::string grouping = "\3";  // group sizes from the right, as the C library gives them
};

// The style of a locale by name ("de_DE.UTF-8"); "" is the user's, from LC_ALL, LC_NUMERIC and
// LANG. A locale that does not group (C, POSIX) or cannot be found groups by threes with ",".
NumberStyle NumberStyleOf(const std::string& localeName);
// Replaces the style the numbers use (tests, or a setting); the user's is used until then.
void SetNumberStyle(const NumberStyle& style);
// Forgets a replaced style: the user's is read again at the next use.
void ResetNumberStyle();

std::string FormatN0(int64_t v, const NumberStyle& style);
std::string FormatN0(int64_t v);
