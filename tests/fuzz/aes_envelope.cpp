// The AES-CBC envelope: any IV and cipher text is deciphered or refused with a CodecError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "gameserver/aes_utils.hpp"
#include "platform/codec/codec_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const size_t ivLength = data[0] % 24;  // mostly the wrong size, sometimes 16
  if (size < 1 + ivLength) return 0;
  const std::string iv(reinterpret_cast<const char*>(data + 1), ivLength);
  const std::string body(reinterpret_cast<const char*>(data + 1 + ivLength), size - 1 - ivLength);
  try {
    NetWork::AESTool tool("sandbox-pay-centre-secret-000001", iv);
    const std::string plain = tool.Decipher(body);
    // What deciphers, enciphers back to something that deciphers to the same.
    FUZZ_CHECK(tool.Decipher(tool.Encrypt(plain)) == plain);
  } catch (const gf::codec::CodecError&) {
  }
  // The sending side's envelope never throws.
  (void)NetWork::AESUtils::AESEncrypt("sandbox-msg-key1", body);
  return 0;
}
