// Shared by the fuzz targets: quiet logs, and the check that stops the fuzzer on a broken rule.
#pragma once
#include <cstdio>
#include <cstdlib>

#include "engine/engine.hpp"

// A rule of the reader that the input broke: print it and abort, so the fuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                        \
  do {                                                                          \
    if (!(cond)) {                                                              \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                             \
    }                                                                           \
  } while (0)

// Readers log what they refuse; millions of lines would only slow the search.
inline void QuietLogs() { gf::Log::SetLevel(gf::LogLevel::Off); }
