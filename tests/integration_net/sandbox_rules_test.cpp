// The sandbox's own checks: signing texts, the timestamp window, nonces, envelopes, the fault
// control endpoint.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net_fixture.hpp"
#include "sandbox_crypto.hpp"
#include "sandbox_signing.hpp"

namespace {

using namespace sandbox;

// The text must not depend on the order in which parameters are given, since both sides build it
// on their own.
TEST(SandboxSigning, GameServerTextIsSortedKeyValuePairsThenTheKey) {
  const std::string expected = "charge_id=7&name=paypal&timestamp=1700000000KEY";
  EXPECT_EQ(GameServerSigningText({{"name", "paypal"}, {"charge_id", "7"}, {"timestamp", "1700000000"}}, "KEY"), expected);
  // The same parameters in another order, with signature and file added. Both are left out of the
  // text, so the result equals the first one.
  EXPECT_EQ(GameServerSigningText({{"timestamp", "1700000000"}, {"charge_id", "7"}, {"name", "paypal"},
                                   {"signature", "x"}, {"file", "bytes"}},
                                  "KEY"),
            expected);
  // "_" sorts before letters and a key before the longer keys it starts.
  EXPECT_EQ(GameServerSigningText({{"ab", "1"}, {"a_b", "2"}, {"a", "3"}}, ""), "a=3&a_b=2&ab=1");
  // The key follows the last value with no separator, so the hashed text is "a=1k".
  EXPECT_EQ(GameServerSignature({{"a", "1"}}, "k"), Sha1Hex("a=1k"));
}

TEST(SandboxSigning, PayCentreTextIsBase64PairsInKeyOrderThenTheSecret) {
  Params launch = {{"nonce", "n"},         {"app_key", "k"},    {"app_user_id", "23456"}, {"app_order_id", "o"},
                   {"amount", "4.99"},     {"callback_url", "http://"}, {"currency", "USD"}, {"timestamp", "1700000000"}};
  std::string expected;
  // The keys are spelled out in sorted order here, and the inner loop finds each one's value in
  // the unsorted list. Every pair ends in "&", including the last, so the secret follows an "&",
  // unlike in the game server's text.
  for (const char* key : {"amount", "app_key", "app_order_id", "app_user_id", "callback_url", "currency", "nonce", "timestamp"})
    for (const auto& [k, v] : launch)
      if (k == key) expected += Base64(k) + Base64(v) + "&";
  expected += "SECRET";
  EXPECT_EQ(PayCentreSigningText(launch, "SECRET"), expected);
  EXPECT_EQ(PayCentreSignature(launch, "SECRET"), Md5Hex(expected));
  EXPECT_EQ(PayCentreSignature(launch, "SECRET").size(), 32u);
}

TEST(SandboxSigning, TimestampWindow) {
  const int64_t now = 1700000000;
  struct Case {
    std::string text;
    bool ok;
  };
  // The window is 300 s to either side, ends included: 1699999700 passes and 1699999699 does not.
  // The text must be plain digits. "17e8" would be 1700000000 as a floating-point number and is
  // still refused, as is a trailing space.
  for (const Case& c : std::vector<Case>{{"1700000000", true}, {"1699999700", true}, {"1700000300", true},
                                         {"1699999699", false}, {"1700000301", false}, {"", false},
                                         {"17e8", false}, {"1700000000 ", false}, {"-1", false}}) {
    EXPECT_EQ(CheckTimestamp(c.text, now).ok(), c.ok) << "'" << c.text << "'";
  }
}

TEST(SandboxSigning, NonceIsUsedOnceExceptByARetryOfTheSameCall) {
  // The calls below build on one another, so their order matters. The arguments are the nonce, the
  // call it belongs to, the call's timestamp and the current time.
  NonceBook book;
  const int64_t now = 1700000000;
  EXPECT_TRUE(book.Use("n1", "call-a", now, now).ok());
  EXPECT_TRUE(book.Use("n1", "call-a", now + 1, now + 1).ok()) << "retry with a fresh timestamp";
  // The accepted retry moved the last timestamp of n1 to now + 1, so now is older even though the
  // call matches.
  EXPECT_FALSE(book.Use("n1", "call-a", now, now + 2).ok()) << "older timestamp than the last use";
  EXPECT_FALSE(book.Use("n1", "call-b", now + 3, now + 3).ok()) << "same nonce, other call";
  // The refusal above concerned the nonce, not the call: call-b passes with one of its own.
  EXPECT_TRUE(book.Use("n2", "call-b", now + 3, now + 3).ok());
  EXPECT_FALSE(book.Use("", "call-c", now, now).ok());
  // Forgotten only once no timestamp it could carry would still pass the window.
  EXPECT_FALSE(book.Use("n1", "call-b", now + 500, now + 500).ok());
  // With the window of 300 s this is now + 601, which is 600 s after n1 was last accepted at now +
  // 1. At now + 500 it was still remembered.
  EXPECT_TRUE(book.Use("n1", "call-b", now + 2 * kTimestampWindow + 1, now + 2 * kTimestampWindow + 1).ok());
}

TEST(SandboxSigning, EnvelopeOpensToTheInnerBody) {
  const std::string key = "sandbox-msg-key1";
  const std::string body = "{\"name\":\"paypal\",\"charge_id\":\"7\"}";
  std::string iv = "0123456789abcdef";
  // The plaintext begins with the 16-byte IV because OpenEnvelope is given only the envelope and
  // the key. In CBC an unknown IV spoils just the first block, which can then be dropped to leave
  // the body.
  auto cipher = AesCbcEncrypt(key, iv, iv + body);
  ASSERT_TRUE(cipher);
  // Base64, zlib and Base64 again are wrapped around the cipher, so opening has to undo them in
  // the reverse order.
  std::string encrypted = Base64(ZlibPack(Base64(*cipher)));
  EXPECT_EQ(OpenEnvelope(encrypted, key), body);
  // This key is also 16 bytes long, so the failure comes from its content and not its length. The
  // next two inputs fail in the outer layers, before a key matters.
  EXPECT_FALSE(OpenEnvelope(encrypted, "another-16b-key!"));
  EXPECT_FALSE(OpenEnvelope("abc", key));
  EXPECT_FALSE(OpenEnvelope(Base64("not zlib"), key));
}

class SandboxControlTest : public NetFixture {
 protected:
  // Turns the asynchronous send into a plain call by running frames until the answer is in. If
  // none comes, the test is marked failed and a default result is returned, so callers can still
  // compare its fields.
  gf::HttpResult Fetch(gf::HttpCall call) {
    std::optional<gf::HttpResult> got;
    http->Send(std::move(call), [&](const gf::HttpResult& r) { got = r; });
    EXPECT_TRUE(RunUntil([&] { return got.has_value(); }));
    return got.value_or(gf::HttpResult{});
  }
};

TEST_F(SandboxControlTest, FaultsSetOverHttpApplyAsManyTimesAsAsked) {
  const std::string url = server->BaseUrl() + "/sandbox/checkout/none";
  // Asking for two times means that two requests get 503 and the third reaches the page, which
  // answers 404 by itself.
  gf::HttpResult set = Fetch(gf::HttpCall::PostRaw(server->BaseUrl() + "/sandbox/faults",
                                                   R"({"path":"/sandbox/checkout/none","status":503,"times":2})",
                                                   "application/json"));
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(Fetch(gf::HttpCall::Get(url)).status, 503);
  EXPECT_EQ(Fetch(gf::HttpCall::Get(url)).status, 503);
  EXPECT_EQ(Fetch(gf::HttpCall::Get(url)).status, 404);  // the page itself: no such order

  // A missing path, an unknown body word and text that is not JSON are each refused with 400.
  for (const char* bad : {R"({"status":500})", R"({"path":"/x","body":"sideways"})", "not json"}) {
    EXPECT_EQ(Fetch(gf::HttpCall::PostRaw(server->BaseUrl() + "/sandbox/faults", bad, "application/json")).status, 400)
        << bad;
  }
  gf::HttpResult hits = Fetch(gf::HttpCall::Get(server->BaseUrl() + "/sandbox/hits?path=/sandbox/checkout/none"));
  // Requests answered by a fault count as hits too: two with 503 and one with 404. Calls to the
  // control endpoint go to another path and are not counted here.
  EXPECT_EQ(nlohmann::json::parse(hits.body)["hits"], 3);

  Fetch(gf::HttpCall::PostRaw(server->BaseUrl() + "/sandbox/faults", R"({"path":"/sandbox/checkout/none","body":"drop"})",
                              "application/json"));
  // A dropped connection gives no HTTP status, so the failure kind is checked instead.
  EXPECT_EQ(Fetch(gf::HttpCall::Get(url)).failure, gf::HttpFailure::Transport);
  server->ClearFaults();
  EXPECT_EQ(Fetch(gf::HttpCall::Get(url)).status, 404);
}

TEST_F(SandboxControlTest, PaidOrderCannotBeCancelledNorACancelledOnePaid) {
  // The callback writes to a local, so the lambda waits for the text before returning the order
  // number. It needs the managers that the fixture started.
  auto launch = [&](const std::string& appOrder) {
    std::string text;
    auto req = std::make_shared<NetWorkPayC::LaunchPaypalRequest>([&](const std::string& t) { text = t; });
    req->AddParam("app_order_id", appOrder);
    req->AddParam("amount", 1.0);
    req->AddParam("callback_url", "http://");
    req->AddParam("currency", "USD");
    req->Post();
    EXPECT_TRUE(RunUntil([&] { return !text.empty(); }));
    return nlohmann::json::parse(text)["data"]["order_no"].get<std::string>();
  };
  struct Case {
    const char* first;
    const char* second;
    int status;
  };
  for (Case c : {Case{"paid", "cancelled", PaySuccess}, Case{"cancelled", "paid", PayCancel}}) {
    // The two cases use different app order ids, because launching the same id again would return
    // the first case's order, already settled.
    std::string no = launch(std::string("order-") + c.first);
    // Both return pages answer 200, even the second, which changes nothing. The status alone
    // therefore proves little, and the order itself is checked afterwards.
    for (const char* step : {c.first, c.second})
      EXPECT_EQ(Fetch(gf::HttpCall::Get(server->BaseUrl() + "/sandbox/return/" + step + "?order_no=" + no)).status, 200);
    EXPECT_EQ(server->FindOrder(no)->status, c.status) << c.first;
  }
}

}  // namespace
