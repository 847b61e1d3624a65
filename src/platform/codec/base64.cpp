#include "platform/codec/base64.hpp"

#include <openssl/evp.h>

#include "platform/codec/codec_error.hpp"

namespace gf::codec {

namespace {
bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return out;
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Base64Decode(std::string_view text) {
  size_t body = text.size();
  size_t pad = 0;
  while (body > 0 && text[body - 1] == '=' && pad < 2) {
    --body;
    ++pad;
  }
  for (size_t i = 0; i < body; ++i)
    if (!IsAlphabet(text[i])) throw CodecError("invalid Base64 character at offset " + std::to_string(i));
  if (pad > 0 && text.size() % 4 != 0) throw CodecError("misplaced Base64 padding");
  if (body % 4 == 1) throw CodecError("truncated Base64 text");
  if (body == 0) return {};

  // EVP_DecodeBlock wants whole quads; restore the padding that may have been left off.
  std::string quads(text.substr(0, body));
  const size_t missing = (4 - body % 4) % 4;
  quads.append(missing, '=');
  std::string out(quads.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(quads.data()),
                                static_cast<int>(quads.size()));
  if (n < 0) throw CodecError("invalid Base64 text");
  // EVP_DecodeBlock counts the padding as zero bytes.
  out.resize(static_cast<size_t>(n) - missing);
  return out;
}

}  // namespace gf::codec
