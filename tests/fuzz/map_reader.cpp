// The level map reader: any text is either 63 cell codes or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/map_loader.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  std::string why;
  auto grid = MapLoader::ParseMap(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  FUZZ_CHECK(grid.has_value() == why.empty());
  if (grid)
    for (const auto& column : *grid)
      for (int code : column) FUZZ_CHECK(MapLoader::IsCellCode(code));
  return 0;
}
