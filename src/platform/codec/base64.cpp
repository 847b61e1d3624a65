/*
 * Turns bytes into Base64 text and back. Encoding packs three bytes into 24 bits and emits four
 * characters; decoding strips the padding, validates the whole text, and only then shifts
 * characters through a bit accumulator, so SextetOf sees nothing outside the alphabet.
 */
#include "platform/codec/base64.hpp"

#include <cstdint>

#include "platform/codec/codec_error.hpp"

namespace gf::codec {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

unsigned SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return unsigned(c - 'A');
  if (c >= 'a' && c <= 'z') return unsigned(c - 'a' + 26);
  if (c >= '0' && c <= '9') return unsigned(c - '0' + 52);
  return c == '+' ? 62 : 63;
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = unsigned(uint8_t(bytes[i])) << 16 | unsigned(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(v >> shift) & 63]);
  }
  const size_t tail = bytes.size() - i;
  if (tail > 0) {
    // A lone byte 0x4D becomes 0x4D0000, whose top sextets 19 and 16 give "TQ", then "==".
    unsigned v = unsigned(uint8_t(bytes[i])) << 16;
    if (tail == 2) v |= unsigned(uint8_t(bytes[i + 1])) << 8;
    out.push_back(kAlphabet[v >> 18 & 63]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(tail == 2 ? kAlphabet[v >> 6 & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  size_t body = text.size();
  size_t pad = 0;
  // Strips two at most: a third '=' stays in the body and fails the alphabet check.
  while (body > 0 && text[body - 1] == '=' && pad < 2) {
    --body;
    ++pad;
  }
  for (size_t i = 0; i < body; ++i)
    if (!IsAlphabet(text[i])) throw CodecError("invalid Base64 character at offset " + std::to_string(i));
  // "TQ" and "TQ==" pass, "TQ=" does not.
  if (pad > 0 && text.size() % 4 != 0) throw CodecError("misplaced Base64 padding");
  // One leftover character carries six bits, too few for a byte; two or three leftovers yield one
  // or two bytes.
  if (body % 4 == 1) throw CodecError("truncated Base64 text");

  // Six bits a character; the bits of a last partial byte are dropped, as decoders do.
  std::string out;
  out.reserve(body / 4 * 3 + 2);
  unsigned acc = 0;
  int bits = 0;
  for (size_t i = 0; i < body; ++i) {
    // At most 12 bits are still unwritten here, so the mask drops only bits already output.
    acc = (acc << 6 | SextetOf(text[i])) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>(acc >> bits & 0xFF));
    }
  }
  return out;
}

}  // namespace gf::codec
