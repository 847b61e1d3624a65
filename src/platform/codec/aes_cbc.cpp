/*
 * Encrypts and decrypts byte strings with AES-CBC through the EVP functions that Crypto()
 * resolves. Both public functions go through Run, which checks the key and IV lengths, then takes
 * one cipher context through init, update and final in that order. A failed step throws
 * CodecError, and the context is freed on each way out.
 */
#include "platform/codec/aes_cbc.hpp"

#include <memory>

#include "platform/codec/codec_error.hpp"
#include "platform/codec/crypto_library.hpp"

namespace gf::codec {

namespace {

const EVP_CIPHER* CipherFor(const CryptoLibrary& evp, size_t keyLength) {
  switch (keyLength) {
    case 16: return evp.aes_128_cbc();
    case 24: return evp.aes_192_cbc();
    case 32: return evp.aes_256_cbc();
    default:
      throw CodecError("AES key must be 16, 24 or 32 bytes, got " + std::to_string(keyLength));
  }
}

// Crypto() does not throw here: a context exists only once the library has loaded, and that result
// is kept.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { Crypto().CIPHER_CTX_free(c); }
};

std::string Run(bool encrypt, std::string_view key, std::string_view iv, std::string_view in) {
  const CryptoLibrary& evp = Crypto();
  const EVP_CIPHER* cipher = CipherFor(evp, key.size());
  if (iv.size() != kAesBlock)
    throw CodecError("AES initialisation vector must be 16 bytes, got " + std::to_string(iv.size()));
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(evp.CIPHER_CTX_new());
  if (!ctx) throw CodecError("cannot create a cipher context");
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (evp.CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1)
    throw CodecError("cannot start the cipher");
  // PKCS7 padding is EVP's default for block modes.
  std::string out(in.size() + kAesBlock, '\0');
  int len1 = 0;
  if (evp.CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len1,
                       reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
    throw CodecError("cipher update failed");
  int len2 = 0;
  // Writes behind the len1 bytes already out. Encrypting 20 bytes gives 16 from the update and 16
  // here: 32 in all, within the 36 set aside, and the resize below cuts the rest.
  if (evp.CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len1, &len2) != 1)
    throw CodecError(encrypt ? "cipher final step failed" : "bad padding or wrong key");
  out.resize(static_cast<size_t>(len1 + len2));
  return out;
}

}  // namespace

std::string AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  return Run(true, key, iv, plain);
}

std::string AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
  // Padding adds at least one byte, so even an empty plaintext encrypts to one whole block; empty
  // ciphertext is never valid.
  if (cipher.empty() || cipher.size() % kAesBlock != 0)
    throw CodecError("ciphertext length " + std::to_string(cipher.size()) + " is not a whole number of blocks");
  return Run(false, key, iv, cipher);
}

}  // namespace gf::codec
