// Random bytes and draws from the kernel's secure generator, for nonces, IVs and ids.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace gf::codec {

// Throws CodecError if the generator cannot deliver (it is never silently weakened).
std::string SecureRandomBytes(size_t count);
// Uniform in [minInclusive, maxExclusive), without modulo bias; min when the range is empty.
int SecureRandomInt(int minInclusive, int maxExclusive);
// count characters, each uniform over alphabet.
std::string SecureRandomChars(std::string_view alphabet, size_t count);

}  // namespace gf::codec
