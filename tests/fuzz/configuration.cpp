// The per-build configuration file: any text is a configuration or a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "paycentre/service_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  std::string error;
  auto config = ServiceConfig::Parse(std::string(reinterpret_cast<const char*>(data), size), &error);
  FUZZ_CHECK(config.has_value() || !error.empty());
  return 0;
}
