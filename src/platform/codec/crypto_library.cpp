/*
 * Loads libcrypto on the first call to Crypto() and hands out the same table of EVP functions from
 * then on.
 */
#include "platform/codec/crypto_library.hpp"

#include <cstdio>
#include <string>

#include "platform/codec/codec_error.hpp"
#include "platform/system/shared_library.hpp"

#ifndef GEMFALL_CRYPTO_SONAME
#define GEMFALL_CRYPTO_SONAME "libcrypto.so.3"
#endif

namespace gf::codec {
namespace {

struct Loaded {
  CryptoLibrary api;
  std::string why;  // empty when usable
};

}  // namespace

const CryptoLibrary& Crypto() {
  // The failure is stored, not thrown, inside the initialiser: a throw there would leave the
  // static unset, and each later call would load and log again.
  static const Loaded loaded = [] {
    Loaded l;
    SharedLibrary lib(GEMFALL_CRYPTO_SONAME);
#define GF_CRYPTO_RESOLVE(name) lib.Resolve(l.api.name, "EVP_" #name);
    GF_CRYPTO_FUNCTIONS(GF_CRYPTO_RESOLVE)
#undef GF_CRYPTO_RESOLVE
    l.why = lib.why();
    if (!l.why.empty())
      std::fprintf(stderr, "[error] codec: %s; nothing can be signed or encrypted\n", l.why.c_str());
    return l;
  }();
  if (!loaded.why.empty()) throw CodecError(loaded.why);
  return loaded.api;
}

}  // namespace gf::codec
