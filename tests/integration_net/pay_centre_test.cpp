// The pay-centre client against the sandbox pay centre: launches, order queries, attempts.
#include <gtest/gtest.h>

#include "net_fixture.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/pay_center_response.hpp"
#include "util/helper_funcs.hpp"

namespace {

using NetWorkPayC::LaunchPaypalRequest;
using NetWorkPayC::LaunchPaypalResponse;
using NetWorkPayC::PayCenterResponse;
using NetWorkPayC::QueryOrderRequest;
using NetWorkPayC::QueryOrderResponse;
using sandbox::Fault;
using sandbox::FaultBody;

constexpr const char* kPaypalPath = "/api/v1/payments/paypal";
constexpr const char* kQueryPath = "/api/v1/client/orders/query";

// Replies of the requests built here land in texts in order of arrival, so a test waits for an
// expected count and then reads that index. A loop over cases has to clear texts first, or the
// counts of the previous case would satisfy the wait at once.
class PayCentreTest : public NetFixture {
 protected:
  // The callback keeps a pointer to the fixture. TearDown resets the managers, which cancels what
  // is in flight, before the members are destroyed.
  NetWorkPayC::PayCenterRequest::delegate_OnResult Collect() {
    return [this](const std::string& text) { texts.push_back(text); };
  }
  // Builds the request without sending it, so a test can read repeat or api first. The amount of
  // 4.99 is what the stored order and the query's answer are compared with.
  std::shared_ptr<LaunchPaypalRequest> Launch(const std::string& appOrderId) {
    auto req = std::make_shared<LaunchPaypalRequest>(Collect());
    req->AddParam("app_order_id", appOrderId);
    req->AddParam("amount", 4.99);
    req->AddParam("callback_url", "http://");
    req->AddParam("currency", "USD");
    return req;
  }
  // Follows a sandbox page address as a player's browser would.
  void Visit(const std::string& path) {
    // The callback writes to this local by reference, so the function waits for the answer before
    // it returns. An ASSERT that fails in here leaves Visit alone and the calling test goes on.
    std::optional<gf::HttpResult> page;
    http->Send(gf::HttpCall::Get(server->BaseUrl() + path), [&](const gf::HttpResult& r) { page = r; });
    ASSERT_TRUE(RunUntil([&] { return page.has_value(); }));
    ASSERT_EQ(page->status, 200) << path;
  }
  std::vector<std::string> texts;
};

TEST_F(PayCentreTest, LaunchedOrderFollowsTheCheckoutPage) {
  struct Case {
    const char* link;  // "" leaves the page unanswered
    int status;
  };
  // With an empty link just the checkout page is opened and the order stays Paying. The other two
  // also follow a return link, which settles the order as paid or cancelled.
  for (Case c : {Case{"", sandbox::Paying}, Case{"paid", sandbox::PaySuccess}, Case{"cancelled", sandbox::PayCancel}}) {
    SCOPED_TRACE(c.link);
    // Starts the count again, so that texts[0] is this case's launch and texts[1] its query.
    texts.clear();
    std::string appOrder = HelperFuncs::GenerateOrderId(HelperFuncs::GetUserId());
    Launch(appOrder)->Post();
    ASSERT_TRUE(RunUntil([&] { return texts.size() == 1; }));
    auto launch = PayCenterResponse::ToObject<LaunchPaypalResponse>(texts[0]);
    ASSERT_FALSE(launch.IsFailed()) << texts[0];
    EXPECT_EQ(launch.data.step, "webview");
    EXPECT_EQ(launch.data.app_order_id, appOrder);
    ASSERT_EQ(launch.data.monitor.sub_string, std::vector<std::string>{sandbox::Server::kEndFragment});
    auto order = server->FindOrder(launch.data.order_no);
    ASSERT_TRUE(order);
    // Launch adds no user id, so the one stored on the order was supplied by the client code
    // beneath it. The sandbox keeps it as text, hence the conversion.
    EXPECT_EQ(order->userId, std::to_string(HelperFuncs::GetUserId()));
    EXPECT_DOUBLE_EQ(order->amount, 4.99);

    ASSERT_EQ(launch.data.url, server->CheckoutUrl(launch.data.order_no));
    Visit("/sandbox/checkout/" + launch.data.order_no);
    // For an empty link the first character is the terminating zero, so the visit is skipped.
    if (*c.link) Visit(std::string("/sandbox/return/") + c.link + "?order_no=" + launch.data.order_no);

    auto query = std::make_shared<QueryOrderRequest>(launch.data.order_no, Collect());
    query->AddParam("pay_status", 1);
    query->Get();
    ASSERT_TRUE(RunUntil([&] { return texts.size() == 2; }));
    auto state = PayCenterResponse::ToObject<QueryOrderResponse>(texts[1]);
    ASSERT_FALSE(state.IsFailed()) << texts[1];
    EXPECT_EQ(state.data.status, c.status);
    EXPECT_EQ(state.data.app_order_id, appOrder);
    // The amount went out as the number 4.99 and comes back as text, so the query's answer also
    // fixes its formatting.
    EXPECT_EQ(state.data.amount, "4.99");
  }
  // Placed after the loop, so it covers the launches and queries of all three cases.
  EXPECT_TRUE(server->Rejections().empty());
}

TEST_F(PayCentreTest, ErrorStatusIsOneFailedEnvelopeWithoutRetry) {
  server->SetFault(kPaypalPath, Fault{.status = 500});
  auto req = Launch("order-500");
  // A precondition for the hit count below: five attempts were allowed, so a single hit shows that
  // an error status ends the request instead of using up its attempts.
  ASSERT_EQ(req->repeat, 5);
  req->Post();
  // Waits for idleness and not for the first text, so that a retry would still have time to show
  // in the hit count. Idle means 31 frames in a row without the path in flight, about half a
  // second of game time.
  ASSERT_TRUE(RunUntilIdle(req->api, true));
  ASSERT_EQ(texts.size(), 1u);
  auto env = PayCenterResponse::ToObject<PayCenterResponse>(texts[0]);
  EXPECT_TRUE(env.IsFailed());
  // The HTTP status 500 does not become the envelope's status or error code. Both are 0, and the
  // 500 appears only in the message text.
  EXPECT_EQ(env.Status(), 0);
  ASSERT_TRUE(env.error);
  EXPECT_EQ(env.error->error_code, 0);
  // Searching backwards from position 0 is a test for a prefix, so whatever follows the status
  // code in the message is left open.
  EXPECT_EQ(env.ErrorString().rfind("error_code=0,error_msg=Request Successfully, but server error. Status Code: 500", 0), 0u)
      << env.ErrorString();
  EXPECT_EQ(env.ErrorStringToUser(), "Charge Failed");
  EXPECT_EQ(server->Hits(kPaypalPath), 1);
}

TEST_F(PayCentreTest, QueryThatTimesOutIsTriedFiveTimesAndNeverAnswered) {
  // The fault gives no count, and the test relies on it holding for all five attempts.
  server->SetFault(kQueryPath, Fault{.delaySeconds = 1.5});
  auto req = std::make_shared<QueryOrderRequest>("PC000000000001", Collect());
  ASSERT_EQ(req->repeat, 5);
  // Each attempt is given up after 1 s, half a second before the delayed answer would come.
  req->timeout = 1;
  req->Get();
  // Five timeouts of 1 s take at least 5 s of real time, with the waits between attempts on top,
  // so the bound is raised from the default 30 s.
  ASSERT_TRUE(RunUntilIdle(req->api, true, 60));
  // Running out of attempts leaves the callback uncalled. A caller gets silence here, whereas an
  // error status gives it a failed envelope.
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(server->Hits(kQueryPath), 5);
}

TEST_F(PayCentreTest, SecondQueryWhileOneIsInFlightIsDropped) {
  // The delay keeps the first query in flight while the second is made. Requests are told apart by
  // their path in uniqueAPIs, so the second is dropped although it asks for another order.
  server->SetFault(kQueryPath, Fault{.delaySeconds = 0.3});
  std::vector<std::string> first, second;
  // Both callbacks write to locals of this test, which is why it runs until idle before it ends.
  std::make_shared<QueryOrderRequest>("PC1", [&](const std::string& t) { first.push_back(t); })->Get();
  std::make_shared<QueryOrderRequest>("PC2", [&](const std::string& t) { second.push_back(t); })->Get();
  // The manager's key is the path without the "/api/v1/" that kQueryPath carries.
  ASSERT_TRUE(RunUntilIdle("client/orders/query", true));
  EXPECT_EQ(first.size(), 1u);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(server->Hits(kQueryPath), 1);
}

TEST_F(PayCentreTest, RetryAfterADroppedConnectionKeepsItsNonceAndMakesOneOrder) {
  // One drop only: the first attempt loses its connection and the second is answered, which makes
  // the two hits below.
  server->SetFault(kPaypalPath, Fault{.body = FaultBody::Drop, .times = 1});
  Launch("order-retried")->Post();
  ASSERT_TRUE(RunUntil([&] { return texts.size() == 1; }));
  auto launch = PayCenterResponse::ToObject<LaunchPaypalResponse>(texts[0]);
  EXPECT_FALSE(launch.IsFailed()) << texts[0];
  EXPECT_EQ(server->Hits(kPaypalPath), 2);
  // The sandbox takes a repeated nonce from a retry of the same call, so the second attempt must
  // leave no rejection behind.
  EXPECT_TRUE(server->Rejections().empty());
  ASSERT_TRUE(server->FindByAppOrderId("order-retried"));

  // A new request for the same app order (a new nonce) gets the same order, not a second one.
  Launch("order-retried")->Post();
  ASSERT_TRUE(RunUntil([&] { return texts.size() == 2; }));
  EXPECT_EQ(PayCenterResponse::ToObject<LaunchPaypalResponse>(texts[1]).data.order_no, launch.data.order_no);
}

TEST_F(PayCentreTest, RefusedCallsAreFailedEnvelopes) {
  struct Case {
    const char* what;
    // Changes a copy of the keys for the client. The server was built from the unchanged keys_, so
    // the two sides then disagree.
    std::function<void(sandbox::Keys&)> spoil;
    int64_t skew;
    int code;
  };
  const std::vector<Case> cases = {
      {"wrong app secret", [](sandbox::Keys& k) { k.payCenterAppSecret = "guessed"; }, 0, 1001},
      {"unknown app key", [](sandbox::Keys& k) { k.payCenterAppKey = "someone-else"; }, 0, 1004},
      // Well past the five-minute window: the client rounds its stamp and a loaded machine adds
      // seconds between stamping and checking, so a skew at the edge would flip either way.
      {"clock a quarter of an hour ahead", [](sandbox::Keys&) {}, 900, 1002},
      {"clock a quarter of an hour behind", [](sandbox::Keys&) {}, -900, 1002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    texts.clear();
    sandbox::Keys k = keys_;
    // keys_ still holds the address from the configuration file, so every copy has to be pointed
    // at the loopback server again.
    k.payCenterUrl = server->BaseUrl();
    c.spoil(k);
    // Clears the world and creates both managers anew with the spoiled keys, while the server and
    // the HTTP client stay the same.
    ConfigureClient(k);
    // Moves the sandbox's clock in seconds, not the client's. The offset lasts until it is set
    // again, so each case sets it, including the two that need 0.
    server->SetClockOffset(c.skew);
    Launch("order-refused")->Post();
    ASSERT_TRUE(RunUntil([&] { return texts.size() == 1; }));
    auto env = PayCenterResponse::ToObject<PayCenterResponse>(texts[0]);
    EXPECT_TRUE(env.IsFailed());
    ASSERT_TRUE(env.error) << texts[0];
    EXPECT_EQ(env.error->error_code, c.code);
  }
  // All four cases used this one app order id, so a single lookup shows that no refused call
  // created an order.
  EXPECT_FALSE(server->FindByAppOrderId("order-refused"));
}

TEST_F(PayCentreTest, CardLaunchCarriesAPageScriptTheGameCanOpen) {
  struct Case {
    const char* number;
    int errorCode;  // 0: launched
  };
  // The first number has a Luhn sum of 30. Ending in 2 it has 31, no multiple of ten, and gets
  // 2001. The third has a sum of 10 and is still refused, with a code of its own. Spaces between
  // the digits are not stripped and get 2001 too.
  for (Case c : {Case{"4111111111111111", 0}, Case{"4111111111111112", 2001}, Case{"4000000000000002", 2002},
                 Case{"4111 1111 1111 1111", 2001}}) {
    SCOPED_TRACE(c.number);
    texts.clear();
    auto req = std::make_shared<NetWorkPayC::LaunchCreditCardRequest>(Collect());
    req->AddParam("app_order_id", HelperFuncs::GenerateOrderId(HelperFuncs::GetUserId()));
    req->AddParam("amount", 1.99);
    req->AddParam("callback_url", "https://gemfall.invalid/callback");
    req->AddParam("currency", "USD");
    req->AddParam("country", "US");
    req->AddParam("card_number", c.number);
    req->AddParam("cvc", "123");
    // Counted from the current year, so the card does not expire as the test ages.
    req->AddParam("year", std::to_string(CreditCardUI::CurrentYear() + 3));
    req->AddParam("month", "12");
    req->AddParam("first_name", "Ada");
    req->AddParam("last_name", "Byron");
    req->AddParam("email", "ada@example.com");
    req->AddParam("white_list", "");
    req->Post();
    ASSERT_TRUE(RunUntil([&] { return texts.size() == 1; }));
    auto launch = PayCenterResponse::ToObject<NetWorkPayC::LaunchCreditCardResponse>(texts[0]);
    // Nothing of the card comes back but its last four digits, inside the sealed script.
    EXPECT_EQ(texts[0].find("4111"), std::string::npos);
    if (c.errorCode) {
      ASSERT_TRUE(launch.error) << texts[0];
      EXPECT_EQ(launch.error->error_code, c.errorCode);
      // A refusal carries an error and no page to open, so the script checks below do not apply to
      // it.
      continue;
    }
    ASSERT_FALSE(launch.IsFailed()) << texts[0];
    EXPECT_EQ(launch.data.step, "webview");
    auto scripts = launch.data.HelperToJavaScript();
    ASSERT_EQ(scripts.size(), 1u);
    // The script's sub_string has to occur in the address of the launched page, or the two could
    // not be matched.
    EXPECT_NE(launch.data.url.find(scripts[0].sub_string), std::string::npos);
    // The decrypted text is the script's Base64, which the checkout decodes.
    const std::string script = HelperFuncs::Base64StringToString(scripts[0].script);
    EXPECT_EQ(script.rfind("function all(){", 0), 0u) << script;
    EXPECT_NE(script.find("card ending 1111"), std::string::npos);
  }
}

TEST_F(PayCentreTest, AnotherPlayersOrderIsNotFound) {
  Launch("order-mine")->Post();
  ASSERT_TRUE(RunUntil([&] { return texts.size() == 1; }));
  std::string orderNo = PayCenterResponse::ToObject<LaunchPaypalResponse>(texts[0]).data.order_no;
  // The order belongs to the id used at launch. Raising the id by one after that reply makes the
  // same client ask as another player, and the existing order is answered as an error, not shown.
  FunctionDefine::Instance->userId += 1;
  std::make_shared<QueryOrderRequest>(orderNo, Collect())->Get();
  ASSERT_TRUE(RunUntil([&] { return texts.size() == 2; }));
  auto env = PayCenterResponse::ToObject<QueryOrderResponse>(texts[1]);
  EXPECT_TRUE(env.IsFailed());
  ASSERT_TRUE(env.error);
  EXPECT_EQ(env.error->error_code, 3001);
}

}  // namespace
