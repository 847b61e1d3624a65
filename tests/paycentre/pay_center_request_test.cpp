// Pay-centre requests: nonce, app key and user id, MD5 signing over Base64 pairs, the three bodies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/log_capture.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/pay_center_response.hpp"
#include "platform/codec/aes_cbc.hpp"
#include "platform/codec/base64.hpp"
#include "platform/codec/digest.hpp"
#include "util/server_time_tool.hpp"
#include "support/server_clock_fixture.hpp"

using namespace NetWorkPayC;

namespace {
// Checks how a request turns into a form, a query string or a JSON body, and how response text
// turns into an envelope, without sending anything. A request gathers Params as they are added; a
// Gen call then stamps the time, signs the fields and leaves the result in signature, so signature
// is read only after that call. The clock fixture starts the server time at 1700000000, which lets
// the expected signatures be worked out beforehand. The response tests need no clock and feed
// literal JSON to ToObject.
const PayCenterKeys kKeys{"app-key-1", "0123456789abcdef0123456789abcdef"};

// The signing rule written out independently: Base64(key) Base64(value) "&" ... secret.
std::string ExpectedSignature(const std::vector<std::pair<std::string, std::string>>& sorted) {
  // The pairs are hashed in the order given, so the caller must pass them sorted by key and
  // without the signature.
  std::string s;
  for (auto& [k, v] : sorted) s += gf::codec::Base64Encode(k) + gf::codec::Base64Encode(v) + "&";
  return gf::codec::Md5Hex(s + kKeys.appSecret);
}

std::string Text(const PayCenterRequest& r, const std::string& key) {
  for (auto& [k, v] : r.Params)
    if (k == key) return NetWork::ParamText(v);
  // A missing field gives a readable marker, so a failed comparison shows that the field was
  // absent and not merely empty.
  return "<absent>";
}
}  // namespace

using PayCenterSigning = ServerClockFixture;

TEST_F(PayCenterSigning, PaypalLaunchSignedInSortedOrder) {
  LaunchPaypalRequest r(nullptr);
  // The constructor alone adds these three, in this order. The timestamp is not among them,
  // because it is set for each Gen call.
  ASSERT_EQ(r.Params.size(), 3u);
  EXPECT_EQ(r.Params[0].first, "nonce");
  EXPECT_EQ(r.Params[1].first, "app_key");
  EXPECT_EQ(r.Params[2].first, "app_user_id");
  // The base class takes the keys and user id directly, so every signed value except the nonce is
  // known here.
  PayCenterRequest withKeys(nullptr, kKeys, 23456);
  withKeys.api = "payments/paypal";
  for (auto& [k, v] : std::vector<std::pair<std::string, ParamValue>>{
           {"app_order_id", std::string("2024-5-7-1715074215250-123456-23456")},
           {"amount", 4.99},
           {"callback_url", std::string("https://game.test/cb?a=1&b=2")},
           {"currency", std::string("USD")}})
    withKeys.AddParam(k, v);
  // The nonce is random, so the expected signature has to be built from the one this request drew.
  const std::string nonce = Text(withKeys, "nonce");
  const auto fields = withKeys.GenPostForm(kKeys);
  std::vector<std::string> sortedKeys;
  // GenPostForm sorts Params in place and adds the timestamp: nonce, first after construction, is
  // now seventh of eight. The signature is not stored among them, or the next signing would
  // include it.
  for (auto& [k, v] : withKeys.Params) sortedKeys.push_back(k);
  EXPECT_EQ(sortedKeys, (std::vector<std::string>{"amount", "app_key", "app_order_id", "app_user_id", "callback_url",
                                                  "currency", "nonce", "timestamp"}));
  EXPECT_EQ(withKeys.signature,
            ExpectedSignature({{"amount", "4.99"},
                               {"app_key", "app-key-1"},
                               {"app_order_id", "2024-5-7-1715074215250-123456-23456"},
                               {"app_user_id", "23456"},
                               {"callback_url", "https://game.test/cb?a=1&b=2"},
                               {"currency", "USD"},
                               {"nonce", nonce},
                               {"timestamp", "1700000000"}}));
  // The signature goes last in the form, after the eight signed fields, which makes nine.
  EXPECT_EQ(fields.back(), (std::pair<std::string, std::string>{"signature", withKeys.signature}));
  EXPECT_EQ(fields.size(), 9u);
}

TEST_F(PayCenterSigning, NonceIsSecureAndKeptAcrossRetriesWhileTimestampMoves) {
  // Both requests start from the same game seed, so nonces drawn from that generator would come
  // out equal.
  gf::Random::InitState(1);
  PayCenterRequest a(nullptr, kKeys, 1);
  gf::Random::InitState(1);
  PayCenterRequest b(nullptr, kKeys, 1);
  const std::string nonce = Text(a, "nonce");
  EXPECT_EQ(nonce.size(), 16u);
  EXPECT_EQ(nonce.find_first_not_of(PayCenterRequest::nonceChars), std::string::npos);
  EXPECT_NE(nonce, Text(b, "nonce"));  // the game seed does not decide it

  a.GenPostForm(kKeys);
  const std::string first = a.signature;
  // The server time follows the realtime clock, so one second here moves the timestamp from
  // 1700000000 to 1700000001.
  gf::Time::realtimeSinceStartup += 1;  // the retry a second later
  a.GenPostForm(kKeys);
  EXPECT_NE(a.signature, first);
  EXPECT_EQ(Text(a, "timestamp"), "1700000001");
  EXPECT_EQ(Text(a, "nonce"), nonce);
  // The second call replaces the old timestamp. A second entry would be signed and sent as a
  // duplicate field.
  EXPECT_EQ(std::count_if(a.Params.begin(), a.Params.end(), [](auto& p) { return p.first == "timestamp"; }), 1);
}

TEST_F(PayCenterSigning, ValueTextsOfNumbers) {
  // These texts are both signed and sent, so one format has to serve both. The sum 0.1 + 0.2 is
  // held as 0.30000000000000004 and must give "0.3"; 5.0 loses its point; 123456789012 does not
  // fit in 32 bits.
  const std::pair<ParamValue, const char*> cases[] = {
      {4.99, "4.99"},   {5.0, "5"},           {0.1 + 0.2, "0.3"},     {1234567.891, "1234567.891"},
      {-2.5, "-2.5"},   {123456789012LL, "123456789012"}, {42, "42"}, {std::string("a&b"), "a&b"},
  };
  for (auto& [v, text] : cases) EXPECT_EQ(NetWork::ParamText(v), text);
}

TEST_F(PayCenterSigning, GetSendsAmpersandEscapedButSignsTheRawValue) {
  QueryOrderRequest q("ORD&1 #x", nullptr);
  EXPECT_EQ(q.api, "client/orders/query");
  // A query brings its own retry settings: five attempts, 2 seconds apart.
  EXPECT_EQ(q.repeat, 5);
  EXPECT_EQ(q.repeatSpace, 2);
  EXPECT_EQ(q.timeout, 60);
  q.AddParam("pay_status", 1);
  const std::string query = q.GenGetParams(kKeys);
  // In "ORD&1 #x" the "&" becomes %26, the space %20 and the "#" %23. Left raw, the "&" would end
  // the value after "ORD" and the "#" would cut off the query.
  EXPECT_NE(query.find("&order_no=ORD%261%20%23x"), std::string::npos) << query;
  // The rfind from position 0 is a starts-with check: in a query the signature comes first, while
  // in the form it comes last.
  EXPECT_EQ(query.rfind("signature=" + q.signature + "&", 0), 0u);
  std::vector<std::pair<std::string, std::string>> sorted;
  for (auto& [k, v] : q.Params) sorted.emplace_back(k, NetWork::ParamText(v));
  // Escaping touches only the query text. Params keeps the raw value, which is what a server sees
  // after decoding and so what must be signed.
  EXPECT_EQ(Text(q, "order_no"), "ORD&1 #x");
  EXPECT_EQ(q.signature, ExpectedSignature(sorted));
}

TEST_F(PayCenterSigning, JsonBodyKeepsValueTypes) {
  PayCenterRequest r(nullptr, kKeys, 777);
  r.api = "payments/x";
  r.AddParam("amount", 9.5);
  r.AddParam("count", 3);
  // This is 2^53 + 1, the first whole number a double cannot hold. Going through a double would
  // give 9007199254740992.
  r.AddParam("big", 9007199254740993LL);
  r.AddParam("flag", true);
  // An empty key is reported with the api name, and the body is still produced and parses.
  r.AddParam("", "skip");
  LogCapture log;
  const auto j = nlohmann::ordered_json::parse(r.GenPostJsonData(kKeys));
  EXPECT_TRUE(log.Has(gf::LogLevel::Error, "PayCenterRequest GenPostData 错误 api=payments/x error:Key=null"));
  EXPECT_TRUE(j["amount"].is_number_float());
  EXPECT_TRUE(j["count"].is_number_integer());
  EXPECT_EQ(j["big"].get<long long>(), 9007199254740993LL);
  EXPECT_TRUE(j["flag"].is_boolean());
  EXPECT_EQ(j["app_user_id"], 777);
  EXPECT_EQ(j["signature"], r.signature);
}

TEST_F(PayCenterSigning, SecretsAndCardDataNeverReachTheLog) {
  LogCapture log;
  PayCenterRequest r(nullptr, kKeys, 1);
  r.api = "payments/credit_card";
  r.AddParam("card_number", "4111111111111111");
  r.AddParam("cvc", "737");
  r.GenPostForm(kKeys);
  r.GenPostJsonData(kKeys);
  // These two checks prove that the calls did log something; with an empty log the searches below
  // would pass without meaning.
  EXPECT_TRUE(log.Contains("payments/credit_card"));
  EXPECT_TRUE(log.Contains(r.signature));
  // The signature and nonce are random hex and may hold "737" by chance: blank them out first.
  const std::string nonce = Text(r, "nonce");
  std::string logged;
  for (auto& [level, line] : log.lines) logged += line + "\n";
  // Each find starts again after a replacement until no copy is left. The empty check matters
  // because find of an empty string always succeeds and the loop would never end.
  for (const std::string& random : {r.signature, nonce})
    for (size_t at; !random.empty() && (at = logged.find(random)) != std::string::npos;)
      logged.replace(at, random.size(), "<random>");
  // The Base64 form of the card number is searched too, since a logged signing input would hold it
  // in that form.
  for (const std::string& secret : {kKeys.appSecret, std::string("4111111111111111"), std::string("737"),
                                    gf::codec::Base64Encode("4111111111111111")})
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

TEST_F(PayCenterSigning, WaitNameIsPrefixed) {
  LaunchPaypalRequest r(nullptr);
  r.SetWaitName("DepositInfoUI");
  EXPECT_EQ(r.waitName, "PayC_DepositInfoUI");
}

TEST(PayCenterResponseTest, EnvelopeStatusAndErrorTexts) {
  struct Row {
    const char* json;
    int status;
    bool failed;
    const char* errorString;
    const char* toUser;
  };
  // A missing status, a null one and text that is not JSON all read as -1, and of these rows only
  // status 1 counts as success. "Card declined" with code 12 reaches the player, while the server
  // error with code 0 and the error without a message fall back to "Charge Failed".
  const Row rows[] = {
      {R"({"info":"ok","status":1})", 1, false, "", "Charge Failed"},
      {R"({"info":"x"})", -1, true, "", "Charge Failed"},
      {R"({"status":null})", -1, true, "", "Charge Failed"},
      {R"({"status":0,"error":{"error_code":12,"error_msg":"Card declined"}})", 0, true,
       "error_code=12,error_msg=Card declined", "Card declined"},
      {R"({"status":0,"error":{"error_code":0,"error_msg":"Request Successfully, but server error. Status Code: 500-x, Text: "}})",
       0, true, "error_code=0,error_msg=Request Successfully, but server error. Status Code: 500-x, Text: ", "Charge Failed"},
      {R"({"status":2,"error":{"error_code":3}})", 2, true, "error_code=3,error_msg=", "Charge Failed"},
      {"<html>502</html>", -1, true, "", "Charge Failed"},
  };
  for (const Row& r : rows) {
    const auto e = PayCenterResponse::ToObject<PayCenterResponse>(r.json);
    EXPECT_EQ(e.Status(), r.status) << r.json;
    EXPECT_EQ(e.IsFailed(), r.failed) << r.json;
    EXPECT_EQ(e.ErrorString(), r.errorString) << r.json;
    EXPECT_EQ(e.ErrorStringToUser(), r.toUser) << r.json;
  }
  const auto q = PayCenterResponse::ToObject<QueryOrderResponse>(R"({"status":1,"data":{"status":3,"order_no":"N1"}})");
  EXPECT_EQ(q.data.status, PaySuccess);
  EXPECT_EQ(q.data.order_no, "N1");
}

TEST(PayCenterResponseTest, HelperScriptsDecryptWithTheAppSecret) {
  const std::string secret = kKeys.appSecret;
  const std::string iv = "0011223344556677";
  const std::string script = "document.getElementById('pay').click();";
  // A helper's content is the iv, a "#" and the Base64 of the encrypted script. Base64 has no "#",
  // so the separator is unambiguous.
  const std::string cipher = gf::codec::Base64Encode(gf::codec::AesCbcEncrypt(secret, iv, script));
  // Only the first helper is well formed. The others have an empty sub_string, no separator, a
  // second "#", a short iv, bad Base64 and empty content; each is dropped without losing the good
  // one.
  nlohmann::json j = {{"status", 1},
                      {"data",
                       {{"helpers",
                         {{{"sub_string", "/checkout"}, {"content", iv + "#" + cipher}},
                          {{"sub_string", ""}, {"content", iv + "#" + cipher}},
                          {{"sub_string", "/a"}, {"content", "no-separator"}},
                          {{"sub_string", "/b"}, {"content", iv + "#" + cipher + "#x"}},
                          {{"sub_string", "/c"}, {"content", "short#" + cipher}},
                          {{"sub_string", "/d"}, {"content", iv + "#not base64!"}},
                          {{"sub_string", "/e"}, {"content", ""}}}}}}};
  const auto r = PayCenterResponse::ToObject<LaunchCreditCardResponse>(j.dump());
  LogCapture log;
  const auto scripts = r.data.HelperToJavaScript(secret);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].sub_string, "/checkout");
  EXPECT_EQ(scripts[0].script, script);
  EXPECT_FALSE(log.Contains(secret));
  EXPECT_TRUE(PayCenterResponse::ToObject<LaunchCreditCardResponse>(R"({"data":{}})").data.HelperToJavaScript(secret).empty());
  // A different secret does not give the script.
  const auto wrong = r.data.HelperToJavaScript("ffffffffffffffffffffffffffffffff");
  // A wrong key mostly breaks the padding, but by chance it can pass and give garbage, so both
  // outcomes are accepted. The empty test comes first to keep wrong[0] from being read on an empty
  // list.
  EXPECT_TRUE(wrong.empty() || wrong[0].script != script);
}
