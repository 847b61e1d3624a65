// "n0" texts: whole numbers with the thousands separators of the current locale.
#pragma once
#include <cstdint>
#include <string>

std::string FormatN0(int64_t v);
