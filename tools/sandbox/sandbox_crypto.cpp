// Digests, Base64, AES-CBC and zlib for the sandbox.
#include "sandbox_crypto.hpp"

#include <openssl/evp.h>
#include <zlib.h>

#include <memory>
#include <vector>

namespace sandbox {
namespace {

// Wraps OpenSSL's digests, Base64 and CBC ciphers and zlib's streams in functions that take and
// return whole byte strings and keep no state between calls. Both digests run through DigestHex,
// which uses Hex to write two lowercase digits a byte, high half first, so byte 63 becomes "3f".
// Both AES directions share the Aes helper. The functions that decode or use a caller's key return
// an empty optional when something does not fit.
std::string Hex(const unsigned char* p, unsigned n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// EVP_Digest reports the real length in n, so one buffer of the largest size serves both: MD5
// gives 16 bytes and 32 characters, SHA-1 gives 20 and 40.
std::string DigestHex(const EVP_MD* md, std::string_view bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_Digest(bytes.data(), bytes.size(), out, &n, md, nullptr);
  return Hex(out, n);
}

// Null for a length that is no AES key size; Aes turns that into an empty result.
const EVP_CIPHER* CipherFor(size_t keyLen) {
  switch (keyLen) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

std::optional<std::string> Aes(bool encrypt, std::string_view key, std::string_view iv, std::string_view in) {
  const EVP_CIPHER* cipher = CipherFor(key.size());
  // OpenSSL gets bare pointers and reads as many bytes as the cipher needs, so both lengths must
  // be checked before the call.
  if (!cipher || iv.size() != 16) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  auto k = reinterpret_cast<const unsigned char*>(key.data());
  auto v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1) return std::nullopt;
  // Padding adds 1 to 16 bytes, so 16 bytes of plain text become 32. The 32 spare bytes cover that
  // in both directions.
  std::string out(in.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  auto o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // When encrypting, this writes the last padded block. When decrypting, it checks and strips the
  // padding, so a wrong key or damaged text usually fails here.
  if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) { return DigestHex(EVP_md5(), bytes); }
std::string Sha1Hex(std::string_view bytes) { return DigestHex(EVP_sha1(), bytes); }

std::string Base64(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus one for the terminating zero that
  // EVP_EncodeBlock writes. 4 bytes need 4 * 2 + 1 = 9, and the resize below cuts that to 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  static const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  // EVP_DecodeBlock skips blanks around the text by itself, so the characters are checked first to
  // keep the decoder strict. This also refuses an equals sign anywhere but in the last two places.
  for (size_t i = 0; i + pad < text.size(); ++i)
    if (alphabet.find(text[i]) == std::string_view::npos) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // "TQ==" decodes to n = 3 with pad = 2, which leaves the single byte "M".
  out.resize(static_cast<size_t>(n) - pad);  // EVP_DecodeBlock counts the padding as zero bytes
  return out;
}

std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  return Aes(true, key, iv, plain);
}

std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
  return Aes(false, key, iv, cipher);
}

std::string ZlibPack(std::string_view bytes) {
  // n goes in as the room available, the worst case for this input, and comes back as the length
  // written.
  uLongf n = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  out.resize(n);
  return out;
}

std::optional<std::string> ZlibUnpack(std::string_view stream, size_t maxOutput) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  std::string out;
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buf, sizeof buf - z.avail_out);
    // Checked after each chunk of 16384 bytes, so a small stream that expands hugely is dropped at
    // most one chunk past the limit.
    if (out.size() > maxOutput) {
      rc = Z_MEM_ERROR;
      break;
    }
    // Input is used up and the output buffer still has room, so inflate has nothing more to give.
    // A full buffer is different: more output may be waiting, and the loop goes on.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      rc = Z_DATA_ERROR;  // truncated stream
      break;
    }
  }
  // Bytes left after the end of the stream count as bad input as well.
  bool ok = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace sandbox
