// Base64 and zlib: strict decoding of any text, round trips of any bytes, and the helpers that
// never throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "platform/codec/base64.hpp"
#include "platform/codec/codec_error.hpp"
#include "platform/codec/zlib_stream.hpp"
#include "util/helper_funcs.hpp"

using namespace gf::codec;

// Treats the input both as plain bytes, which must survive encoding or compressing and back, and
// as text already encoded, which may be refused with a CodecError. The HelperFuncs calls stand
// outside any try, so an exception from them ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(Base64Decode(Base64Encode(bytes)) == bytes);
  try {
    const std::string decoded = Base64Decode(bytes);
    FUZZ_CHECK(Base64Decode(Base64Encode(decoded)) == decoded);
  } catch (const CodecError&) {
  }
  try {
    // The cap of 1048576 bytes keeps a tiny input from inflating without limit.
    const std::string inflated = ZlibDecompress(bytes, 1u << 20);
    FUZZ_CHECK(inflated.size() <= (1u << 20));
  } catch (const CodecError&) {
  }
  FUZZ_CHECK(ZlibDecompress(ZlibCompress(bytes)) == bytes);
  (void)HelperFuncs::Base64StringToString(bytes);
  (void)HelperFuncs::ZipDecompress(bytes);
  FUZZ_CHECK(HelperFuncs::ZipDecompress(HelperFuncs::ZipCompress(bytes)) == bytes);
  return 0;
}
