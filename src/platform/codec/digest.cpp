#include "platform/codec/digest.hpp"

#include <openssl/evp.h>

#include "platform/codec/codec_error.hpp"

namespace gf::codec {

namespace {
std::string Digest(const EVP_MD* md, std::string_view bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &len, md, nullptr) != 1)
    throw CodecError("digest failed");
  return std::string(reinterpret_cast<const char*>(out), len);
}
}  // namespace

std::string Md5(std::string_view bytes) { return Digest(EVP_md5(), bytes); }
std::string Sha1(std::string_view bytes) { return Digest(EVP_sha1(), bytes); }
std::string Md5Hex(std::string_view bytes) { return ToHex(Md5(bytes)); }
std::string Sha1Hex(std::string_view bytes) { return ToHex(Sha1(bytes)); }

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0f]);
  }
  return out;
}

}  // namespace gf::codec
