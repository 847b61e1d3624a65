// Base64 of RFC 4648 (standard alphabet, "=" padding) over byte strings.
#pragma once
#include <string>
#include <string_view>

namespace gf::codec {

// Byte buffers are carried in std::string throughout the codecs.
std::string Base64Encode(std::string_view bytes);
// Strict decoding: only the standard alphabet; padding may be left off but never misplaced.
// Throws CodecError on anything else (a stray character, a lone trailing character).
std::string Base64Decode(std::string_view text);

}  // namespace gf::codec
