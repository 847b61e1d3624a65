// AES tools: the game-server body encryption and the pay centre's page-script cipher.
#pragma once
#include <string>
#include <string_view>

namespace NetWork {

class AESUtils {
 public:
  static constexpr int cipherMode = 1;  // cipher block chaining

  // Base64 of AES-CBC/PKCS7 over (fresh random 16 bytes + data), under a fresh random IV: the
  // receiver decrypts with any IV and drops the first block. "" (and an error line) on failure.
  static std::string AESEncrypt(std::string_view encryptKey, std::string_view data);
};

// Same numbering as the platforms the servers were written for.
enum class CipherMode { CBC = 1, ECB = 2, OFB = 3, CFB = 4, CTS = 5 };
enum class PaddingMode { None = 1, PKCS7 = 2, Zeros = 3, ANSIX923 = 4, ISO10126 = 5 };

class AESTool {
 public:
  AESTool(std::string key, std::string iv, CipherMode model = CipherMode::CBC, PaddingMode padding = PaddingMode::PKCS7);
  // Throw gf::codec::CodecError on a bad Base64 text, key or IV size, padding, or an unsupported mode.
  std::string Encrypt(std::string_view content) const;
  std::string Decipher(std::string_view base64Str) const;

  std::string Key;
  std::string IV;
  CipherMode Model;
  PaddingMode Padding;

 private:
  void CheckMode() const;
};

}  // namespace NetWork
