// Codecs against published vectors, round trips and the damaged inputs they must refuse.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/codec/aes_cbc.hpp"
#include "platform/codec/base64.hpp"
#include "platform/codec/codec_error.hpp"
#include "platform/codec/digest.hpp"
#include "platform/codec/secure_random.hpp"
#include "platform/codec/zlib_stream.hpp"
#include "platform/system/shared_library.hpp"

using namespace gf::codec;

namespace {
std::string FromHex(std::string_view hex) {
  std::string out;
  // Takes two digits at a time, so "789c" gives the bytes 0x78 and 0x9c. The i + 1 bound drops an
  // odd last digit, and a pair such as "zz" makes std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}
}  // namespace

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded) << plain;
    EXPECT_EQ(Base64Decode(encoded), plain) << encoded;
  }
}

TEST(Base64, BinaryRoundTripAndUnpaddedInput) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  EXPECT_EQ(Base64Decode("Zm8"), "fo");
  EXPECT_EQ(Base64Decode("Zg"), "f");
}

TEST(Base64, RefusesMalformedText) {
  // "Z" and "Zm9vY" leave a lone character, which carries 6 bits, less than a byte. "Zg=" is
  // refused although "Zg" is accepted: padding must be complete or absent. "-_8=" uses the URL
  // alphabet, which this decoder does not take.
  for (const char* bad : {"Zm9v!", "Zm=9v", "Z", "Zm9vY", "Zm9v\n", "Zg=", "====", "-_8="})
    EXPECT_THROW(Base64Decode(bad), CodecError) << bad;
}

TEST(Digest, KnownVectors) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Md5("abc").size(), 16u);
  EXPECT_EQ(Sha1("abc").size(), 20u);
}

TEST(AesCbc, NistVectorFirstBlockAndPkcs7Tail) {
  // SP 800-38A F.2.1, CBC-AES128 encrypt, first block.
  const std::string key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  const std::string c = AesCbcEncrypt(key, iv, plain);
  ASSERT_EQ(c.size(), 32u);  // a whole block of padding follows a block-aligned text
  // The padding does not alter this block: in CBC it depends only on the key, the IV and the first
  // 16 bytes of text, so the published value still applies.
  EXPECT_EQ(ToHex(c.substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
  EXPECT_EQ(AesCbcDecrypt(key, iv, c), plain);
}

TEST(AesCbc, RoundTripsEveryKeySizeAndLength) {
  const std::string iv(16, 'v');
  for (size_t keyLen : {16u, 24u, 32u})
    for (size_t len : {0u, 1u, 15u, 16u, 17u, 100u}) {
      const std::string key(keyLen, 'k');
      const std::string plain(len, 'p');
      const std::string c = AesCbcEncrypt(key, iv, plain);
      // Padding adds 1 to 16 bytes, never none: 0 and 15 bytes give 16, 16 and 17 give 32, and 100
      // gives 112.
      EXPECT_EQ(c.size(), (len / 16 + 1) * 16);
      EXPECT_EQ(AesCbcDecrypt(key, iv, c), plain) << keyLen << "/" << len;
    }
}

TEST(AesCbc, RefusesWrongSizesAndDamage) {
  const std::string key(16, 'k'), iv(16, 'v');
  EXPECT_THROW(AesCbcEncrypt(std::string(15, 'k'), iv, "x"), CodecError);
  EXPECT_THROW(AesCbcEncrypt(key, std::string(8, 'v'), "x"), CodecError);
  EXPECT_THROW(AesCbcDecrypt(key, iv, "short"), CodecError);
  EXPECT_THROW(AesCbcDecrypt(key, iv, ""), CodecError);
  std::string c = AesCbcEncrypt(key, iv, "hello");
  // CBC carries no checksum, so a wrong key shows only in the padding bytes; the fixed key, IV and
  // text keep the outcome the same on each run.
  EXPECT_THROW(AesCbcDecrypt(std::string(16, 'K'), iv, c), CodecError);  // padding check fails
}

TEST(AesCbc, ErrorTextNeverEchoesTheKey) {
  const std::string key = "secret-key-abcdefghij";  // 21 bytes: refused
  try {
    AesCbcEncrypt(key, std::string(16, 'v'), "x");
    FAIL() << "no error";
  } catch (const CodecError& e) {
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
  }
}

TEST(Zlib, KnownStreamAndRoundTrip) {
  EXPECT_EQ(ZlibDecompress(FromHex("789ccb48cdc9c90700062c0215")), "hello");
  const std::string c = ZlibCompress("hello");
  ASSERT_GE(c.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(c[0]), 0x78);  // RFC 1950 header, default level
  EXPECT_EQ(static_cast<unsigned char>(c[1]), 0x9c);
  // Worked by hand for "hello": the byte sum plus 1 is 533, or 0x0215, and the total of the
  // running sums is 1580, or 0x062c, stored high half first.
  EXPECT_EQ(ToHex(c.substr(c.size() - 4)), "062c0215");  // Adler-32 trailer
  std::string big;
  for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i % 7);
  EXPECT_EQ(ZlibDecompress(ZlibCompress(big)), big);
  EXPECT_EQ(ZlibDecompress(ZlibCompress("")), "");
}

TEST(Zlib, RefusesDamagedTruncatedAndOversized) {
  const std::string good = ZlibCompress(std::string(5000, 'z'));
  std::string flipped = good;
  flipped[flipped.size() - 1] ^= 0x01;  // Adler-32 mismatch
  // Cutting three bytes leaves the data whole but the trailer short, and the added "x" follows a
  // complete stream, so both a missing and a surplus end must be noticed.
  for (const std::string& bad : {std::string("abc"), good.substr(0, good.size() - 3), flipped,
                                 good + "x", std::string()})
    EXPECT_THROW(ZlibDecompress(bad), CodecError);
  // The second argument caps the output size and is inclusive: 5000 bytes fail at 1000 and pass at
  // 5000.
  EXPECT_THROW(ZlibDecompress(good, 1000), CodecError);
  EXPECT_EQ(ZlibDecompress(good, 5000).size(), 5000u);
}

TEST(SecureRandom, SizesRangesAndAlphabet) {
  EXPECT_EQ(SecureRandomBytes(0).size(), 0u);
  EXPECT_EQ(SecureRandomBytes(33).size(), 33u);
  EXPECT_NE(SecureRandomBytes(16), SecureRandomBytes(16));
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = SecureRandomInt(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  // The upper bound is exclusive, leaving 3, 4, 5 and 6; with even draws, 2000 tries that miss one
  // of them are practically impossible. The empty range (5, 5) returns its lower bound.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(SecureRandomInt(5, 5), 5);
  const std::string s = SecureRandomChars("ab", 200);
  EXPECT_EQ(s.size(), 200u);
  EXPECT_EQ(s.find_first_not_of("ab"), std::string::npos);
  EXPECT_NE(s.find('a'), std::string::npos);
  EXPECT_NE(s.find('b'), std::string::npos);
}

// The libraries opened on first use (libcrypto here, SDL_image and libcurl elsewhere) say which
// library failed and why, so a player's log names the package to install.
TEST(SharedLibrary, AMissingOrTooOldLibraryIsNamedWithWhatItLacks) {
  struct Case {
    const char* soname;
    std::vector<const char*> functions;
    std::string why;  // empty: usable
  };
  const Case cases[] = {
      {"libz.so.1", {"zlibVersion", "deflate"}, ""},
      {"libz.so.1", {"zlibVersion", "gemfall_no_such_function", "gemfall_nor_this"},
       "libz.so.1 is too old, it lacks gemfall_no_such_function, gemfall_nor_this"},
      {"libgemfall-no-such-library.so.7", {"zlibVersion"}, "could not load libgemfall-no-such-library.so.7: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soname);
    gf::SharedLibrary lib(c.soname);
    const bool opens = std::string(c.soname) == "libz.so.1";
    for (const char* name : c.functions) {
      void (*fn)() = nullptr;
      lib.Resolve(fn, name);
      // rfind at position 0 is a prefix test: a pointer is expected only when the library opens
      // and the name lacks the gemfall_ prefix. Missing functions do not stop zlibVersion from
      // resolving.
      EXPECT_EQ(fn != nullptr, opens && std::string(name).rfind("gemfall_", 0) != 0) << name;
    }
    // An empty expectation needs an exact comparison, since a prefix of length 0 would match any
    // message. The other cases compare a prefix, so the reason that follows "could not load" may
    // vary between systems.
    if (c.why.empty()) EXPECT_EQ(lib.why(), "");
    else EXPECT_EQ(lib.why().substr(0, c.why.size()), c.why);
  }
}
