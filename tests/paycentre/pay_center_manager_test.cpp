// The pay-centre manager over real HTTP on loopback: answers, HTTP errors, retries, duplicates.
#include "paycentre/pay_center_manager.hpp"

#include <gtest/gtest.h>

#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_response.hpp"
#include "paycentre/waitting_ui.hpp"
#include "platform/codec/base64.hpp"
#include "platform/codec/digest.hpp"
#include "support/request_fixture.hpp"

using namespace NetWorkPayC;

class PayCenterManagerTest : public RequestFixture {
 protected:
  template <class Req>
  void Send(std::shared_ptr<Req> r, bool get = false) {
    // The callback is set before the send, so no answer can come in unheard. It holds the
    // fixture's this pointer and is valid only while the test runs.
    r->OnResult = [this](const std::string& text) { answers.push_back(text); };
    if (get) r->Get();
    else r->Post();
  }

  // The server's check, written from the received fields alone.
  static std::string ServerSignature(const httplib::Request& req) {
    std::vector<std::string> keys;
    for (auto& [k, v] : req.params)
      if (k != "signature") keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    std::string input;
    // Pairs are joined in key order and the secret follows the last "&". Two keys a and b give
    // B(a)B(va)&B(b)B(vb)&secret, where B is Base64. The signature field is left out above because
    // it cannot be part of its own input.
    for (auto& k : keys) input += gf::codec::Base64Encode(k) + gf::codec::Base64Encode(req.get_param_value(k)) + "&";
    return gf::codec::Md5Hex(input + kAppSecret);
  }

  std::vector<std::string> answers;
};

TEST_F(PayCenterManagerTest, LaunchIsSignedAndItsTextHandedBack) {
  const std::string body = R"({"info":"","status":1,"data":{"step":"webview","order_no":"N1","url":"https://pay"}})";
  server.On("/api/v1/payments/paypal", Answer{200, body});
  auto r = std::make_shared<LaunchPaypalRequest>(nullptr);
  r->AddParam("app_order_id", "2024-5-7-1-123456-23456");
  r->AddParam("amount", 4.99);
  r->AddParam("callback_url", "https://game.test/cb");
  r->AddParam("currency", "USD");
  Send(r);
  ASSERT_TRUE(RunFramesUntil([&] { return !answers.empty(); }));
  // The callback gets the raw response text unchanged; parsing it is left to the caller, as the
  // next check does.
  EXPECT_EQ(answers, std::vector<std::string>{body});
  EXPECT_EQ(PayCenterResponse::ToObject<LaunchPaypalResponse>(answers[0]).data.order_no, "N1");

  const auto req = server.Requests("/api/v1/payments/paypal").at(0);
  EXPECT_EQ(req.get_param_value("signature"), ServerSignature(req));
  EXPECT_EQ(req.get_param_value("app_key"), kAppKey);
  EXPECT_EQ(req.get_param_value("app_user_id"), std::to_string(FunctionDefine::Instance->userId));
  // Nine fields arrive: the four added above, plus nonce, app_key, app_user_id, timestamp and
  // signature.
  EXPECT_EQ(req.params.size(), 9u);
}

TEST_F(PayCenterManagerTest, ServerErrorIsOneFailedEnvelopeWithoutRetry) {
  server.On("/api/v1/payments/paypal", Answer{500, "oops"});
  Send(std::make_shared<LaunchPaypalRequest>(nullptr));
  ASSERT_TRUE(RunFramesUntil([&] { return !answers.empty(); }));
  RunFramesFor(0.3);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(server.Hits("/api/v1/payments/paypal"), 1u);
  const auto e = PayCenterResponse::ToObject<PayCenterResponse>(answers[0]);
  EXPECT_TRUE(e.IsFailed());
  EXPECT_EQ(e.Status(), 0);
  // An HTTP failure is wrapped in the same JSON envelope as a pay-centre error, so callers need
  // one parser. The technical text stays in ErrorString, while the player gets the general
  // message.
  EXPECT_EQ(e.ErrorString(), "error_code=0,error_msg=Request Successfully, but server error. Status Code: 500-Internal Server Error, Text: oops");
  EXPECT_EQ(e.ErrorStringToUser(), "Charge Failed");
  EXPECT_EQ(answers[0].find(R"({"info":"","status":0,"error":{"error_code":0,"error_msg":)"), 0u);
}

TEST_F(PayCenterManagerTest, NoAnswerRetriesOnTheGameClockAndNeverCallsBack) {
  Configure("http://127.0.0.1:1");  // nothing listens there: every attempt fails at once
  auto q = std::make_shared<QueryOrderRequest>("N1", nullptr);
  std::vector<double> sentAt;
  Send(q, true);
  ASSERT_TRUE(RunFramesUntil([&] {
    // The wait condition doubles as a sampler: when attemptsSent has passed the number of noted
    // times, it notes the current game time.
    if (static_cast<int>(sentAt.size()) < pays->attemptsSent) sentAt.push_back(gf::Time::time);
    // Waiting for the fifth attempt alone would stop while it is still in flight; uniqueAPIs
    // empties once the request is over.
    return pays->attemptsSent == 5 && PayCenterManager::uniqueAPIs.empty();
  }));
  RunFramesFor(0.3);
  EXPECT_EQ(pays->attemptsSent, 5);
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(sentAt.size(), 5u);
  // Five attempts leave four gaps of about 2 seconds, the query's repeatSpace. The tolerance
  // leaves room for whole frames.
  for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_NEAR(sentAt[i] - sentAt[i - 1], 2.0, 0.1) << i;
}

TEST_F(PayCenterManagerTest, EveryAttemptIsSignedOverItsOwnFieldsAndKeepsTheNonce) {
  // The answer comes after the time limit: each attempt reaches the server and counts as unanswered.
  server.On("/api/v1/payments/paypal", Answer{200, "{}", 1500});
  auto r = std::make_shared<LaunchPaypalRequest>(nullptr);
  r->AddParam("currency", "USD");
  // The count includes the first send: repeat = 2 gives two hits in all, not three.
  r->repeat = 2;
  r->repeatSpace = 0;
  r->timeout = 1;
  Send(r);
  ASSERT_TRUE(RunFramesUntil([&] {
    return server.Hits("/api/v1/payments/paypal") == 2 && PayCenterManager::uniqueAPIs.empty();
  }));
  EXPECT_TRUE(answers.empty());
  const auto reqs = server.Requests("/api/v1/payments/paypal");
  for (const auto& req : reqs) EXPECT_EQ(req.get_param_value("signature"), ServerSignature(req));
  // The nonce belongs to the request and the timestamp to the attempt, so a signature cannot be
  // carried over once the timestamp moves.
  EXPECT_EQ(reqs[0].get_param_value("nonce"), reqs[1].get_param_value("nonce"));
  EXPECT_LE(std::stoll(reqs[0].get_param_value("timestamp")), std::stoll(reqs[1].get_param_value("timestamp")));
}

TEST_F(PayCenterManagerTest, SecondQueryWhileOneIsInFlightIsDropped) {
  server.On("/api/v1/client/orders/query", Answer{200, R"({"status":1,"data":{"status":3}})", 300});
  Send(std::make_shared<QueryOrderRequest>("N1", nullptr), true);
  // N2 names another order and is still dropped, so the in-flight check does not go by order
  // number. The delayed answer keeps N1 open meanwhile.
  Send(std::make_shared<QueryOrderRequest>("N2", nullptr), true);
  ASSERT_TRUE(RunFramesUntil([&] { return !answers.empty(); }));
  RunFramesFor(0.3);
  EXPECT_EQ(answers.size(), 1u);
  const auto hits = server.Requests("/api/v1/client/orders/query");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].get_param_value("order_no"), "N1");
  // The outer status 1 says the call worked; the inner status 3 is the state of the order.
  EXPECT_EQ(PayCenterResponse::ToObject<QueryOrderResponse>(answers[0]).data.status, PaySuccess);
}

TEST_F(PayCenterManagerTest, NamedWaitingCellDuringTheRequest) {
  server.On("/api/v1/payments/paypal", Answer{200, R"({"status":1})", 200});
  auto r = std::make_shared<LaunchPaypalRequest>(nullptr);
  r->SetWaitName("DepositInfoUI");
  r->waitDesc = "Connecting...";
  Send(r);
  // No frame has run since Send, so the cell must be shown within the call itself.
  EXPECT_TRUE(WaittingUI::Instance->IsShown("PayC_DepositInfoUI"));
  ASSERT_TRUE(RunFramesUntil([&] { return !answers.empty(); }));
  EXPECT_FALSE(WaittingUI::Instance->IsShown("PayC_DepositInfoUI"));
}
