// Game-server requests: timestamp, SHA-1 signing over sorted pairs, query/form/JSON, the envelope.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "support/log_capture.hpp"
#include "engine/time.hpp"
#include "gameserver/aes_utils.hpp"
#include "gameserver/charge_messages.hpp"
#include "gameserver/http_request.hpp"
#include "platform/codec/aes_cbc.hpp"
#include "platform/codec/base64.hpp"
#include "platform/codec/digest.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"
#include "support/server_clock_fixture.hpp"

using namespace NetWork;

namespace {
// Checks the text a game-server request would send, without sending it. Pairs are added with
// AddParam, then GenPostForm, GenGetParams, GenPostJsonData or GenPostBody adds the timestamp,
// signs and writes the result. Signing leaves the signed text in signature and its SHA-1 in
// signatured, and the tests compare both. ServerClockFixture holds the server clock at 1700000000,
// which makes the expected hashes fixed. The last tests cover the AES helpers, the timezone text
// and what may be logged.
const RequestKeys kKeys{"test-sign-key", "0123456789abcdef", true};

std::shared_ptr<HttpRequest> Make(const std::string& api) {
  auto r = std::make_shared<HttpRequest>(nullptr);
  r->api = api;
  return r;
}

// Splits at each '&' and at the first '=' of a part, and leaves the values escaped. A repeated
// name keeps its last value. For a part without '=', eq + 1 wraps to 0, so "a" gives name "a" and
// value "a".
std::map<std::string, std::string> QueryPairs(const std::string& q) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  // With no '&' left, amp becomes the size and start ends one past it, which stops the loop. The
  // <= means a trailing '&' still gives an entry with an empty name.
  while (start <= q.size()) {
    size_t amp = q.find('&', start);
    if (amp == std::string::npos) amp = q.size();
    const std::string part = q.substr(start, amp - start);
    const size_t eq = part.find('=');
    out[part.substr(0, eq)] = part.substr(eq + 1);
    start = amp + 1;
  }
  return out;
}
}  // namespace

using RequestSigning = ServerClockFixture;

TEST_F(RequestSigning, SortedPairsAndKeyGiveTheSameSignatureInAnyAddOrder) {
  const std::string expected = gf::codec::Sha1Hex("charge_id=7&name=paypal&timestamp=1700000000test-sign-key");
  for (bool nameFirst : {true, false}) {
    auto r = Make("charge/create/");
    if (nameFirst) {
      r->AddParam("name", "paypal");
      r->AddParam("charge_id", 7);
    } else {
      r->AddParam("charge_id", 7);
      r->AddParam("name", "paypal");
    }
    r->GenPostForm(kKeys);
    EXPECT_EQ(r->signatured, expected) << nameFirst;
    EXPECT_EQ(r->signature, "charge_id=7&name=paypal&timestamp=1700000000test-sign-key");
  }
}

TEST_F(RequestSigning, SortsUnderscoreAndPrefixFirstAndLeavesOutFileAndEmptyPairs) {
  auto r = Make("x");
  r->AddParam("name", "a");
  r->AddParam("name_b", "b");
  r->AddParam("namea", "c");
  r->AddParam("file", "bytes");
  r->AddParam("", "orphan");
  // The cast picks the text overload, since a bare nullptr names no type of its own.
  r->AddParam("empty", static_cast<const char*>(nullptr));
  r->AddParam("nam", "d");
  // Called directly, signing adds no timestamp, so none appears in the expected text.
  r->GenSignature(kKeys);
  // A prefix sorts first, so nam precedes name. By byte value '_' (0x5F) precedes 'a' (0x61), so
  // name_b comes before namea. The file, the unnamed pair and the null value are left out.
  EXPECT_EQ(r->signature, "nam=d&name=a&name_b=b&namea=ctest-sign-key");
}

TEST_F(RequestSigning, SignatureIsLowercaseHexAndFollowsTheKey) {
  auto r = Make("x");
  r->AddParam("order_id", "A-1");
  const std::string a = r->GenSignature(kKeys);
  // SHA-1 gives 20 bytes, written as 40 hex digits.
  ASSERT_EQ(a.size(), 40u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  RequestKeys other = kKeys;
  other.authKey = "another-key";
  EXPECT_NE(r->GenSignature(other), a);
}

TEST_F(RequestSigning, RetryKeepsTimestampUnlessAskedToUpdate) {
  for (bool update : {false, true}) {
    // Called by hand to put the clock back, because the round before moved it on by 30 s and both
    // rounds expect to start at 1700000000.
    SetUp();
    auto r = Make("charge/webview/commit");
    r->updateTimestamp = update;
    r->AddParam("order_id", "o1");
    r->GenPostForm(kKeys);
    const std::string first = r->signatured;
    const int firstTs = r->GetParamTimeStamp();
    gf::Time::realtimeSinceStartup += 30;  // the retry goes out half a minute later
    r->GenPostForm(kKeys);
    EXPECT_EQ(firstTs, 1700000000);
    EXPECT_EQ(r->GetParamTimeStamp(), update ? 1700000030 : 1700000000);
    EXPECT_EQ(r->signatured == first, !update);
    // Generating again must replace the timestamp pair, not add a second one.
    EXPECT_EQ(std::count_if(r->Params.begin(), r->Params.end(), [](auto& p) { return p.first == "timestamp"; }), 1);
  }
}

TEST_F(RequestSigning, FormKeepsAddOrderFirstThenSortedWithSignatureLast) {
  auto r = Make("charge/create/");
  r->AddParam("name", "paypal");
  r->AddParam("charge_id", 7);
  auto names = [](const std::vector<HttpRequest::FormField>& f) {
    std::vector<std::string> n;
    for (auto& x : f) n.push_back(x.name);
    return n;
  };
  EXPECT_EQ(names(r->GenPostForm(kKeys)), (std::vector<std::string>{"name", "charge_id", "timestamp", "signature"}));
  // The second call on the same request writes the pairs sorted, because signing has reordered
  // them. A retry may therefore send its fields in another order than the first attempt, with the
  // same signature.
  EXPECT_EQ(names(r->GenPostForm(kKeys)), (std::vector<std::string>{"charge_id", "name", "timestamp", "signature"}));
}

TEST_F(RequestSigning, FormSkipsBrokenPairsWithAnErrorNamingTheApi) {
  auto r = Make("kyc/token");
  r->AddParam("", "v");
  r->AddParam("kyc_level", static_cast<const char*>(nullptr));
  r->AddFile("PNGDATA");
  LogCapture log;
  auto fields = r->GenPostForm(kKeys);
  EXPECT_TRUE(log.Has(gf::LogLevel::Error, "api=kyc/token error:Key=null"));
  EXPECT_TRUE(log.Has(gf::LogLevel::Error, "api=kyc/token error:Value=null"));
  // Asserted before indexing. Both broken pairs are gone, which leaves the timestamp, the file and
  // the signature, in that order.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].name, "timestamp");
  EXPECT_TRUE(fields[1].isFile);
  EXPECT_EQ(fields[1].value, "PNGDATA");
  EXPECT_EQ(fields[2].name, "signature");
}

TEST_F(RequestSigning, WebviewCommitWithoutEndSendsOnlyOrderTimestampSignature) {
  // Empty second and third arguments must add no pair at all, since an empty field would be signed
  // and sent.
  ChargeWebviewCommitRequest r("o-9", "", "", nullptr);
  std::vector<std::string> names;
  for (auto& f : r.GenPostForm(kKeys)) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"order_id", "timestamp", "signature"}));
  EXPECT_EQ(r.api, "charge/webview/commit");
  EXPECT_EQ(r.repeat, 5);
  EXPECT_EQ(r.repeatSpace, 0);
  EXPECT_EQ(r.timeout, 150);
  EXPECT_TRUE(r.CallOnceWhenError);
  ChargeWebviewCommitRequest full("o-9", "https://pay/end#done", "a=1", nullptr);
  // Three pairs and no timestamp yet, as that is added only when the request is written out.
  EXPECT_EQ(full.Params.size(), 3u);
  ChargeCreateRequest c("", "paypal", 3, nullptr);
  EXPECT_EQ(c.api, "charge/create/");
  EXPECT_EQ(c.Params[0].first, "name");
  EXPECT_EQ(c.Params[1].first, "charge_id");
}

TEST_F(RequestSigning, GetQueryEscapesEverythingButSignsPictureAmpersandOnly) {
  auto r = Make("user/update");
  // Signing depends on this flag: a GET signs the '&' in picture_url as %26, while the POST below
  // signs it raw.
  r->isGet = true;
  r->AddParam("picture_url", "a&b");
  r->AddParam("nick", "x&y #1?z=2");
  const std::string q = r->GenGetParams(kKeys);
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // signature comes first.
  EXPECT_EQ(q.rfind("signature=" + r->signatured + "&", 0), 0u);
  const auto pairs = QueryPairs(q);
  // The four are signature, timestamp, picture_url and nick. An unescaped '&' in a value would
  // make a fifth.
  EXPECT_EQ(pairs.size(), 4u);  // no value could add a pair
  // Escaped once only: a second pass over the signed form would give a%2526b.
  EXPECT_EQ(pairs.at("picture_url"), "a%26b");
  EXPECT_EQ(pairs.at("nick"), "x%26y%20%231%3Fz%3D2");
  EXPECT_EQ(q.find_first_of(" #?"), std::string::npos);
  // The nick is signed raw although it travels escaped, so the two forms must not be mixed up.
  EXPECT_EQ(r->signature, "nick=x&y #1?z=2&picture_url=a%26b&timestamp=1700000000test-sign-key");
  // A POST signs the raw value whatever its key.
  auto p = Make("user/update");
  p->AddParam("picture_url", "a&b");
  p->GenPostForm(kKeys);
  EXPECT_EQ(p->signature, "picture_url=a&b&timestamp=1700000000test-sign-key");
}

TEST_F(RequestSigning, JsonBodyWritesEveryValueAsTextInAddOrder) {
  auto r = Make("charge/create/");
  r->AddParam("name", "paypal");
  r->AddParam("charge_id", 7);
  // Parsed as ordered_json because plain json sorts its keys and would hide a wrong order.
  const auto j = nlohmann::ordered_json::parse(r->GenPostJsonData(kKeys));
  EXPECT_EQ(j.dump(), R"({"name":"paypal","charge_id":"7","timestamp":"1700000000","signature":")" + r->signatured + R"("})");
}

TEST_F(RequestSigning, EncryptedEnvelopeDecryptsBackToTheSignedBody) {
  auto r = Make("charge/create/");
  r->AddParam("name", "paypal");
  r->AddParam("charge_id", 7);
  r->UseEncrypt();
  const std::string envText = r->GenPostBody(kKeys);
  const auto env = nlohmann::ordered_json::parse(envText);
  std::vector<std::string> order;
  for (auto it = env.begin(); it != env.end(); ++it) order.push_back(it.key());
  EXPECT_EQ(order, (std::vector<std::string>{"encrypted", "timestamp", "signature"}));
  // The envelope carries its timestamp as a number, while the body inside writes the same value as
  // text.
  ASSERT_TRUE(env["timestamp"].is_number_integer());
  EXPECT_EQ(env["timestamp"].get<int>(), 1700000000);
  const std::string packed = env["encrypted"].get<std::string>();
  // The outer signature covers the packed text, not the body within, which has a signature of its
  // own checked further down.
  EXPECT_EQ(env["signature"].get<std::string>(),
            gf::codec::Sha1Hex("encrypted=" + packed + "&timestamp=1700000000test-sign-key"));

  // Undoes the layers from the outside in: unzip, Base64, then AES-CBC.
  const std::string inner = HelperFuncs::ZipDecompress(packed);
  const std::string plain = gf::codec::AesCbcDecrypt(kKeys.messageEncryptKey, std::string(16, '\0'),
                                                     gf::codec::Base64Decode(inner));
  ASSERT_GT(plain.size(), 16u);
  // The first 16 decrypted bytes are one block of filler placed before the JSON, and they have to
  // be cut off before parsing.
  const auto body = nlohmann::ordered_json::parse(plain.substr(16));
  EXPECT_EQ(body["name"], "paypal");
  EXPECT_EQ(body["charge_id"], "7");
  EXPECT_EQ(body["signature"], r->signatured);

  RequestKeys off = kKeys;
  // UseEncrypt is still on here, so the keys' switch alone must be enough to send the plain body.
  off.isOpenMessageEncrypt = false;
  EXPECT_TRUE(nlohmann::json::parse(r->GenPostBody(off)).contains("name"));  // switch off: plain body
}

TEST(AesUtils, FreshCiphertextEveryCallAndAnyIvDecrypts) {
  const std::string key = "0123456789abcdef";
  const std::string a = AESUtils::AESEncrypt(key, "same input");
  const std::string b = AESUtils::AESEncrypt(key, "same input");
  EXPECT_NE(a, b);
  for (const std::string& c : {a, b}) {
    const std::string raw = gf::codec::Base64Decode(c);
    // Compares the first cipher block of one text with that of the other. They must differ even
    // though key and input are the same.
    EXPECT_NE(raw.substr(0, 16), gf::codec::Base64Decode(a == c ? b : a).substr(0, 16));
    // In CBC the IV affects only the first decrypted block. Encryption fills that block with
    // throwaway bytes, so dropping 16 bytes gives the input back whatever IV is used.
    for (char ivByte : {'\0', 'z'})
      EXPECT_EQ(gf::codec::AesCbcDecrypt(key, std::string(16, ivByte), raw).substr(16), "same input");
  }
  LogCapture log;
  // AES takes keys of 16, 24 or 32 bytes and this one has 9. The call answers with an empty string
  // and an error line that must not contain the key.
  EXPECT_EQ(AESUtils::AESEncrypt("short-key", "x"), "");
  EXPECT_TRUE(log.Has(gf::LogLevel::Error, "AESEncrypt fail"));
  EXPECT_FALSE(log.Contains("short-key"));
}

TEST(AesTool, RoundTripAndRaisedFailures) {
  AESTool tool("0123456789abcdef0123456789abcdef", "iv-iv-iv-iv-iv-1");
  EXPECT_EQ(tool.Decipher(tool.Encrypt("document.forms[0].submit();")), "document.forms[0].submit();");
  // Unlike AESUtils, this class reports failures by throwing, so its callers need a catch, not a
  // check for empty text.
  EXPECT_THROW(tool.Decipher("%%%"), std::exception);
  EXPECT_THROW(AESTool("short", "iv-iv-iv-iv-iv-1").Encrypt("x"), std::exception);
  EXPECT_THROW(AESTool("0123456789abcdef", "iv").Decipher(tool.Encrypt("x")), std::exception);
}

TEST(RequestTimezone, HoursPartOfTheOffset) {
  // POSIX TZ strings count westward, so "CST-8" lies 8 hours ahead of UTC and "EST5" 5 behind. For
  // "IST-5:30" the half hour is dropped, giving 5.
  const std::pair<const char*, const char*> cases[] = {{"CST-8", "8"}, {"IST-5:30", "5"}, {"EST5", "-5"}, {"UTC0", "0"}};
  for (auto [tz, want] : cases) {
    setenv("TZ", tz, 1);
    // The C library takes up the changed TZ variable here, before the offset is worked out.
    tzset();
    // The text is cached in a static, so without clearing it each case would get the first one's
    // answer.
    HttpRequest::timezone.clear();
    LogCapture log;
    EXPECT_EQ(HttpRequest::Timezone(), want) << tz;
    EXPECT_TRUE(log.Contains(std::string("本地时区 => UTC：") + want));
    EXPECT_EQ(HttpRequest::Timezone(), want);
    EXPECT_EQ(log.lines.size(), 1u);  // computed once, then cached
  }
  // TZ and the cache belong to the whole process, so both are put back for the tests that follow.
  unsetenv("TZ");
  tzset();
  HttpRequest::timezone.clear();
}

TEST_F(RequestSigning, SigningKeyNeverReachesTheLog) {
  LogCapture log;
  auto r = Make("charge/create/");
  r->AddParam("name", "paypal");
  r->GenPostForm(kKeys);
  // Turned on between the two calls so that the plain and the encrypted way of writing a request
  // are both logged.
  r->UseEncrypt();
  r->GenPostBody(kKeys);
  // Shows that something was logged at all, as the absence checks below would also pass on an
  // empty log.
  EXPECT_TRUE(log.Contains("【Request charge/create/】"));
  EXPECT_FALSE(log.Contains(kKeys.authKey));
  EXPECT_FALSE(log.Contains(kKeys.messageEncryptKey));
  EXPECT_FALSE(log.Contains("name=paypal"));
}
