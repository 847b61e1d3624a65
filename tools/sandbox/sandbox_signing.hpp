// How each server checks a signed request, written from the protocol rules (not the game's code).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

using Params = std::vector<std::pair<std::string, std::string>>;

// Pay centre: over the pairs sorted by key, Base64(key) Base64(value) "&" each, then the app
// secret; MD5 as 32 lowercase hex digits. "signature" itself is left out.
std::string PayCentreSigningText(Params params, const std::string& appSecret);
std::string PayCentreSignature(const Params& params, const std::string& appSecret);

// Game server: over the pairs sorted by key, key=value joined by "&" (leaving out "signature",
// "file" and empty keys), then the signing key; SHA-1 as 40 lowercase hex digits.
std::string GameServerSigningText(Params params, const std::string& authKey);
std::string GameServerSignature(const Params& params, const std::string& authKey);
// The encrypted envelope's own signature.
std::string EnvelopeSignature(const std::string& encrypted, int64_t timestamp, const std::string& authKey);

// Unwraps an encrypted game-server envelope to the inner JSON body text: zlib+Base64 around
// the Base64 AES-CBC text whose first block is the random IV. Nothing when any layer is bad.
std::optional<std::string> OpenEnvelope(const std::string& encrypted, const std::string& messageKey);

// What a check found; ok() when the request may be served.
struct Verdict {
  int code = 0;  // 0 ok; otherwise the server's error code
  std::string why;
  bool ok() const { return code == 0; }
};

// The timestamp rule both servers share: whole Unix seconds within five minutes of now.
constexpr int64_t kTimestampWindow = 300;
Verdict CheckTimestamp(const std::string& text, int64_t now);

// The path and every pair except timestamp and signature, sorted: what a retry keeps.
std::string CallFingerprint(const std::string& path, Params params);

// Replay guard of the pay centre. A nonce is used once; the one exception is a retry of the
// same call, which the game sends with the same nonce and a fresh timestamp after an attempt
// got no answer: same path and the same parameters apart from timestamp and signature
// (callFingerprint), and a timestamp no older than before. The pay centre's calls are
// idempotent per order, so such a retry cannot buy twice. Nonces are forgotten once their
// timestamps could no longer pass the window.
class NonceBook {
 public:
  Verdict Use(const std::string& nonce, const std::string& callFingerprint, int64_t timestamp, int64_t now);
  size_t size() const { return seen_.size(); }

 private:
  struct Seen {
    std::string fingerprint;
    int64_t timestamp = 0;
    int64_t firstSeen = 0;
  };
  std::map<std::string, Seen> seen_;
};

}  // namespace sandbox
