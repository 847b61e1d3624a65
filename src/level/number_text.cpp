/*
 * Formats through fmt with the global C++ locale's digit grouping.
 */
#include "level/number_text.hpp"

#include <fmt/format.h>

#include <locale>

std::string FormatN0(int64_t v) { return fmt::format(std::locale(), "{:L}", v); }
