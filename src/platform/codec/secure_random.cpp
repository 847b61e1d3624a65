#include "platform/codec/secure_random.hpp"

#include <sys/random.h>

#include <cerrno>

#include "platform/codec/codec_error.hpp"

namespace gf::codec {

namespace {
// The kernel's generator, which OpenSSL's own is seeded from: drawing here keeps OpenSSL's
// start-up (and its pages) off the first frame, where a new player's id is drawn.
void Fill(void* out, size_t count) {
  auto* p = static_cast<unsigned char*>(out);
  while (count > 0) {
    const ssize_t n = ::getrandom(p, count, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw CodecError("secure random generator failed");
    p += n;
    count -= size_t(n);
  }
}

uint32_t Draw32() {
  uint32_t v = 0;
  Fill(&v, sizeof v);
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
  Fill(out.data(), count);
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
