/*
 * Encrypts and decrypts with AES-CBC and carries the ciphertext as Base64 text. AESEncrypt draws
 * its own random IV and turns a failure into an empty string, while AESTool uses the key and IV it
 * was given and lets exceptions reach the caller.
 */
#include "gameserver/aes_utils.hpp"

#include "platform/codec/aes_cbc.hpp"
#include "platform/codec/base64.hpp"
#include "platform/codec/codec_error.hpp"
#include "platform/codec/secure_random.hpp"
#include "util/debug_log.hpp"

namespace NetWork {

std::string AESUtils::AESEncrypt(std::string_view encryptKey, std::string_view data) {
  try {
    const std::string iv = gf::codec::SecureRandomBytes(gf::codec::kAesBlock);
    // In CBC a wrong IV garbles the first block alone, so this throwaway block takes the damage.
    // With 5 bytes of data, 21 bytes go in and padding makes them 32.
    std::string plain = gf::codec::SecureRandomBytes(gf::codec::kAesBlock);
    plain.append(data);
    return gf::codec::Base64Encode(gf::codec::AesCbcEncrypt(encryptKey, iv, plain));
  } catch (const std::exception& e) {
    DebugLog::LogError(std::string("AESEncrypt fail ") + e.what());  // the codec never names the key
    return {};
  }
}

AESTool::AESTool(std::string key, std::string iv, CipherMode model, PaddingMode padding)
    : Key(std::move(key)), IV(std::move(iv)), Model(model), Padding(padding) {}

void AESTool::CheckMode() const {
  // Checked on each call, because Model and Padding are public and can change after construction.
  if (Model != CipherMode::CBC || Padding != PaddingMode::PKCS7)
    throw gf::codec::CodecError("only CBC with PKCS7 padding is supported");
}

std::string AESTool::Encrypt(std::string_view content) const {
  CheckMode();
  return gf::codec::Base64Encode(gf::codec::AesCbcEncrypt(Key, IV, content));
}

std::string AESTool::Decipher(std::string_view base64Str) const {
  CheckMode();
  return gf::codec::AesCbcDecrypt(Key, IV, gf::codec::Base64Decode(base64Str));
}

}  // namespace NetWork
