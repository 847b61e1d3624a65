/*
 * Computes MD5 and SHA-1 in one EVP call each, with the hex forms built on the raw ones through
 * ToHex. A library that cannot load throws from Crypto() before any hashing.
 */
#include "platform/codec/digest.hpp"

#include "platform/codec/codec_error.hpp"
#include "platform/codec/crypto_library.hpp"

namespace gf::codec {

namespace {
std::string Digest(const EVP_MD* (*kind)(), std::string_view bytes) {
  const CryptoLibrary& evp = Crypto();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (evp.Digest(bytes.data(), bytes.size(), out, &len, kind(), nullptr) != 1)
    throw CodecError("digest failed");
  // The length is passed because a digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(out), len);
}
}  // namespace

std::string Md5(std::string_view bytes) { return Digest(Crypto().md5, bytes); }
std::string Sha1(std::string_view bytes) { return Digest(Crypto().sha1, bytes); }
std::string Md5Hex(std::string_view bytes) { return ToHex(Md5(bytes)); }
std::string Sha1Hex(std::string_view bytes) { return ToHex(Sha1(bytes)); }

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, so bytes from 0x80 up still index the table correctly: 0xAF gives 'a', then 'f'.
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0f]);
  }
  return out;
}

}  // namespace gf::codec
