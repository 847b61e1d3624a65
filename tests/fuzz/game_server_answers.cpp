// Game-server answers: the packed (zlib + Base64) body and the envelope of every path read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "gameserver/response_parser.hpp"
#include "util/helper_funcs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  // The first byte picks the path (one more than there are: an unknown path) and packing.
  auto& parsers = NetWork::ResponseParser::responseParsers();
  std::string api = "unknown/path";
  size_t pick = data[0] % (parsers.size() + 1);
  for (auto& [name, reader] : parsers)
    if (pick-- == 0) api = name;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80) text = HelperFuncs::ZipDecompress(text);
  auto envelope = NetWork::ResponseParser::ToObjectEx(api, text);
  FUZZ_CHECK(envelope != nullptr);
  // Written back and read again, an envelope keeps its code.
  auto again = NetWork::Response::ToObject<NetWork::Response>(envelope->ToJson());
  FUZZ_CHECK(again->code == envelope->code);
  return 0;
}
