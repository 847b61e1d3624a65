// zlib streams of RFC 1950 (header, deflate data, Adler-32 trailer).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gf::codec {

// Default compression level. Throws CodecError when zlib fails.
std::string ZlibCompress(std::string_view bytes);
// Inflates one whole stream; throws CodecError on a damaged or truncated stream, on bytes after
// its end, and when the output would pass maxOutput (a small packed text can expand enormously).
std::string ZlibDecompress(std::string_view stream, size_t maxOutput = 64u << 20);

}  // namespace gf::codec
