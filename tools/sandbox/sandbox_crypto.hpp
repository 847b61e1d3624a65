// Digests, Base64, AES-CBC and zlib for the sandbox, straight on OpenSSL and zlib.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The servers check what the game sends with their own code, so a fault in the game's codecs
// shows up as a refused request instead of agreeing with itself.
namespace sandbox {

std::string Md5Hex(std::string_view bytes);
std::string Sha1Hex(std::string_view bytes);
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);  // nothing on bad input
// AES-CBC with PKCS7; the key length picks AES-128/192/256. Nothing on any failure.
std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain);
std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);
std::string ZlibPack(std::string_view bytes);
std::optional<std::string> ZlibUnpack(std::string_view stream, size_t maxOutput = 16u << 20);

}  // namespace sandbox
