// Message digests (MD5, SHA-1) as raw bytes or lowercase hexadecimal text.
#pragma once
#include <string>
#include <string_view>

namespace gf::codec {

std::string Md5(std::string_view bytes);   // 16 bytes
std::string Sha1(std::string_view bytes);  // 20 bytes
std::string Md5Hex(std::string_view bytes);   // 32 lowercase hex digits
std::string Sha1Hex(std::string_view bytes);  // 40 lowercase hex digits
std::string ToHex(std::string_view bytes);

}  // namespace gf::codec
