// OpenSSL's libcrypto, loaded with the first digest or cipher instead of at start-up: only the
// server messages sign and encrypt, and the first frame never does.
#pragma once
#include <openssl/evp.h>

namespace gf::codec {

// The EVP functions the codecs use, resolved once. The prototypes are evp.h's own.
#define GF_CRYPTO_FUNCTIONS(X)                                                                  \
  X(aes_128_cbc) X(aes_192_cbc) X(aes_256_cbc) X(CIPHER_CTX_new) X(CIPHER_CTX_free)            \
  X(CipherInit_ex) X(CipherUpdate) X(CipherFinal_ex) X(md5) X(sha1) X(Digest)

struct CryptoLibrary {
#define GF_CRYPTO_MEMBER(name) decltype(&::EVP_##name) name = nullptr;
  GF_CRYPTO_FUNCTIONS(GF_CRYPTO_MEMBER)
#undef GF_CRYPTO_MEMBER
};

// The loaded library; throws CodecError (saying why) when it is missing or lacks a function.
// Loads, and logs a failure, once per process.
const CryptoLibrary& Crypto();

}  // namespace gf::codec
