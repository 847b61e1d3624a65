// AES in cipher block chaining mode with PKCS7 padding (OpenSSL EVP).
#pragma once
#include <string>
#include <string_view>

namespace gf::codec {

constexpr size_t kAesBlock = 16;

// The key length (16, 24 or 32 bytes) picks AES-128/192/256; the IV must be 16 bytes.
// Throw CodecError on a wrong key or IV length and, when decrypting, on a bad padding.
std::string AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain);
std::string AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);

}  // namespace gf::codec
