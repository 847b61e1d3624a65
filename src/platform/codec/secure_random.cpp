#include "platform/codec/secure_random.hpp"

#include <openssl/rand.h>

#include "platform/codec/codec_error.hpp"

namespace gf::codec {

namespace {
uint32_t Draw32() {
  uint32_t v = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
    throw CodecError("secure random generator failed");
  return v;
}

// Uniform in [0, bound) by rejecting the top sliver that would bias the modulo.
uint32_t Below(uint32_t bound) {
  const uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
  uint32_t v;
  do v = Draw32();
  while (v >= limit);
  return v % bound;
}
}  // namespace

std::string SecureRandomBytes(size_t count) {
  std::string out(count, '\0');
  if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw CodecError("secure random generator failed");
  return out;
}

int SecureRandomInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Below(span)));
}

std::string SecureRandomChars(std::string_view alphabet, size_t count) {
  std::string out;
  if (alphabet.empty()) return out;
  out.reserve(count);
  if (alphabet.size() > 256) {
    for (size_t i = 0; i < count; ++i) out.push_back(alphabet[Below(static_cast<uint32_t>(alphabet.size()))]);
    return out;
  }
  // One generator call for a batch of bytes; bytes in the biased top sliver are dropped.
  const unsigned limit = 256u - (256u % alphabet.size());
  while (out.size() < count) {
    const std::string bytes = SecureRandomBytes(count - out.size() + 8);
    for (unsigned char b : bytes) {
      if (b >= limit) continue;
      out.push_back(alphabet[b % alphabet.size()]);
      if (out.size() == count) break;
    }
  }
  return out;
}

}  // namespace gf::codec
