// Signature, timestamp and nonce checks of the sandbox servers.
#include "sandbox_signing.hpp"

#include <algorithm>
#include <charconv>

#include "sandbox_crypto.hpp"

namespace sandbox {
namespace {

// The sort is stable, so pairs with the same key keep the order they came in, and that order
// affects the digest.
void SortByKey(Params& params) {
  std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

// Takes the pairs by value, so sorting leaves the caller's list alone. With b=2, a=1 and secret
// "s" the text is "YQ==MQ==&Yg==Mg==&s": the last "&" stays before the secret.
std::string PayCentreSigningText(Params params, const std::string& appSecret) {
  SortByKey(params);
  std::string text;
  for (const auto& [k, v] : params) {
    if (k == "signature") continue;
    text += Base64(k);
    text += Base64(v);
    text += '&';
  }
  return text + appSecret;
}

std::string PayCentreSignature(const Params& params, const std::string& appSecret) {
  return Md5Hex(PayCentreSigningText(params, appSecret));
}

std::string GameServerSigningText(Params params, const std::string& authKey) {
  SortByKey(params);
  std::string text;
  for (const auto& [k, v] : params) {
    if (k.empty() || k == "signature" || k == "file") continue;
    // Testing the text instead of a position keeps skipped pairs from leaving a stray "&": b=2,
    // file=x, a=1 with key "k" gives "a=1&b=2k".
    if (!text.empty()) text += '&';
    text += k + "=" + v;
  }
  return text + authKey;
}

std::string GameServerSignature(const Params& params, const std::string& authKey) {
  return Sha1Hex(GameServerSigningText(params, authKey));
}

// Gives the same digest as GameServerSignature over these two pairs, since "encrypted" already
// sorts before "timestamp".
std::string EnvelopeSignature(const std::string& encrypted, int64_t timestamp, const std::string& authKey) {
  return Sha1Hex("encrypted=" + encrypted + "&timestamp=" + std::to_string(timestamp) + authKey);
}

std::optional<std::string> OpenEnvelope(const std::string& encrypted, const std::string& messageKey) {
  auto packed = FromBase64(encrypted);
  if (!packed) return std::nullopt;
  auto inner = ZlibUnpack(*packed);
  if (!inner) return std::nullopt;
  auto cipher = FromBase64(*inner);
  if (!cipher) return std::nullopt;
  // The sender put its IV in the first plaintext block, so any IV opens the rest.
  auto plain = AesCbcDecrypt(messageKey, std::string(16, '\0'), *cipher);
  // Exactly 16 bytes is an empty body, not a failure.
  if (!plain || plain->size() < 16) return std::nullopt;
  return plain->substr(16);
}

Verdict CheckTimestamp(const std::string& text, int64_t now) {
  int64_t ts = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ts);
  // from_chars stops at the first character it can't use, so the end check is what refuses "12a";
  // ec catches overflow.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return {1002, "timestamp missing or not whole seconds"};
  // Both edges pass: at now = 1000, 700 and 1300 are accepted, 699 and 1301 refused.
  if (ts < now - kTimestampWindow || ts > now + kTimestampWindow)
    return {1002, "timestamp more than five minutes away from the server's clock"};
  return {};
}

std::string CallFingerprint(const std::string& path, Params params) {
  SortByKey(params);
  std::string text = Base64(path) + "&";
  for (const auto& [k, v] : params)
    if (k != "timestamp" && k != "signature") text += Base64(k) + "=" + Base64(v) + "&";
  return Md5Hex(text);
}

// Doesn't compare timestamp with now; that is left to CheckTimestamp.
Verdict NonceBook::Use(const std::string& nonce, const std::string& callFingerprint, int64_t timestamp, int64_t now) {
  for (auto it = seen_.begin(); it != seen_.end();) {
    // An entry first seen at 1000 is still kept at 1600 and dropped at 1601.
    if (it->second.firstSeen < now - 2 * kTimestampWindow)
      it = seen_.erase(it);
    else
      ++it;
  }
  if (nonce.empty()) return {1003, "nonce missing"};
  auto it = seen_.find(nonce);
  if (it == seen_.end()) {
    seen_[nonce] = {callFingerprint, timestamp, now};
    return {};
  }
  Seen& s = it->second;
  // An equal timestamp passes, so an identical resend counts as a retry.
  if (s.fingerprint != callFingerprint || timestamp < s.timestamp) return {1003, "nonce already used"};
  // Raises the floor for the next retry: after 1010, 1005 is refused.
  s.timestamp = timestamp;
  return {};
}

}  // namespace sandbox
