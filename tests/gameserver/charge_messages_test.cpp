// Message answers read into their types, their derived members, and the per-path readers.
#include <gtest/gtest.h>

#include "engine/time.hpp"
#include "gameserver/charge_messages.hpp"
#include "gameserver/response_parser.hpp"
#include "util/server_time_tool.hpp"
#include "support/server_clock_fixture.hpp"

using namespace NetWork;

using ChargeMessages = ServerClockFixture;

// Reads literal JSON answers into typed messages and checks the members derived from them.
// ResponseParser::ToObjectEx picks the reader by path and reports failure in the envelope's code,
// so its result is narrowed with As, while Response::ToObject is given the type directly. Risk
// holds are measured against the fixture's server clock, which moves with
// gf::Time::realtimeSinceStartup. The last test mostly works the other way, building requests and
// checking their fields without sending them.
TEST_F(ChargeMessages, ChargeCreateAnswerAndRiskHold) {
  const std::string text = R"({"code":0,"time":null,"data":{"step":"risk_control","charge_id":7,"order_id":"o-1",
    "url":"https://pay.test/p","risk_charge_end_time":1700003600,"monitor":{"sub_string":["/end","cancel"]}},"x":1})";
  auto r = ResponseParser::ToObjectEx("charge/create/", text);
  ASSERT_TRUE(r);
  const auto* c = r->As<ChargeCreateResponse>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->code, 0);
  // The null time reads as 0 instead of failing the answer, and the unknown member "x" is ignored.
  EXPECT_EQ(c->TimeSpan(), 0);
  EXPECT_EQ(c->data.monitor.sub_string, (std::vector<std::string>{"/end", "cancel"}));
  EXPECT_TRUE(c->data.IsRiskStep());
  EXPECT_TRUE(c->data.IsInRisk());
  // Only the clock moves and the answer is not read again, so IsInRisk must compare with the time
  // of the call. The extra 3600 s carries it to the end time or past it.
  gf::Time::realtimeSinceStartup += 3600;  // read an hour later
  EXPECT_FALSE(c->data.IsInRisk());

  ChargeCreateResponse::Data d;
  EXPECT_FALSE(d.IsRiskStep());
  d.step = "risk_control";
  EXPECT_FALSE(d.IsInRisk());  // no end time: not held
}

TEST_F(ChargeMessages, WebviewCommitAnswerWithNestedRecords) {
  auto r = ResponseParser::ToObjectEx("charge/webview/commit", R"({"code":0,"data":{"status":3,"order_id":"o",
    "balance":{"money":1.5,"bonus":2,"chips":90},"user_id":12345678901,"charge_amount":{"chips":500},
    "adjust":{"amount":0.5,"is_push":1},"charge_activity_id":null}})");
  const auto* c = r->As<ChargeWebviewCommitResponse>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->data.status, 3);
  // Cash adds money and bonus, 1.5 + 2 = 3.5, and leaves the 90 chips out.
  EXPECT_DOUBLE_EQ(c->data.balance.Cash(), 3.5);
  // Too large for 32 bits, so the id has to stay a 64-bit number all the way through.
  EXPECT_EQ(c->data.user_id, 12345678901LL);
  EXPECT_EQ(c->data.charge_amount.Diamond(), 500);
  EXPECT_EQ(c->data.adjust.is_push, 1);
  // A null id stays absent rather than turning into 0, which could pass for a real id.
  EXPECT_FALSE(c->data.charge_activity_id.has_value());
}

TEST_F(ChargeMessages, ReaderFailuresBecomeSerializeFailEnvelopes) {
  auto unknown = ResponseParser::ToObjectEx("rank/info", R"({"code":0})");
  // The body is valid and says code 0, but the path has no reader, so the failure code replaces
  // the server's.
  EXPECT_EQ(unknown->code, HttpRespCode::SerializeFail);
  EXPECT_EQ(unknown->error, "[rank/info]: error=未注册解析器");
  // Three depths of failure: no JSON at all, a wrong type in the envelope, and a wrong type inside
  // data. All give an envelope rather than an exception.
  for (const char* bad : {"<html>", R"({"code":"zero"})", R"({"code":0,"data":{"charge_id":"seven"}})"}) {
    auto r = ResponseParser::ToObjectEx("charge/create/", bad);
    EXPECT_EQ(r->code, HttpRespCode::SerializeFail) << bad;
    EXPECT_FALSE(r->error.empty()) << bad;
  }
}

TEST_F(ChargeMessages, EnvelopeMembers) {
  auto r = Response::ToObject<Response>(R"({"code":1099,"time":1700000001,"message":"m","error":"bad sign",
    "errors":["a"],"tag":{"k":[1]},"popup_notice":{"id":2,"title":"Hi"},"notification":[{"name":"n"}]})");
  EXPECT_EQ(r->code, HttpRespCode::SignError);
  EXPECT_EQ(r->TimeSpan(), 1700000001);
  EXPECT_TRUE(r->HasPopupNotice());
  EXPECT_EQ(r->popup_notice->title, "Hi");
  // With both message and error present, Error() returns the error.
  EXPECT_EQ(r->Error(), "bad sign");
  EXPECT_EQ(r->notification.at(0).name, "n");
  EXPECT_EQ((*r->tag)["k"][0], 1);
  const auto again = Response::ToObject<Response>(r->ToJson());
  EXPECT_EQ(again->code, 1099);
  EXPECT_EQ(again->popup_notice->id, 2);
  EXPECT_TRUE(HttpRespCode::IsActivityEndCode(1140));
  EXPECT_TRUE(HttpRespCode::IsActivityEndCode(1145));
  // 1141 lies between two accepted codes, so the activity-end codes cannot be tested as a range.
  EXPECT_FALSE(HttpRespCode::IsActivityEndCode(1141));
}

TEST_F(ChargeMessages, CreditAnswerChannelNameAndErrors) {
  // Each row is the given channel, the order id and the expected name. The name is what precedes
  // the last underscore, so credit_card_77 gives credit_card; with no underscore, or nothing
  // before it, the name is empty. A channel already given wins over the order id.
  const std::tuple<const char*, const char*, const char*> names[] = {
      {"", "paypal_123", "paypal"},      {"", "credit_card_77", "credit_card"}, {"", "12345", ""},
      {"", "_123", ""},                  {"stripe", "paypal_1", "stripe"},
  };
  for (auto [channel, order, want] : names) {
    ChargeCreateCreditResponse::Data d;
    d._channel = channel;
    d.order_id = order;
    EXPECT_EQ(d.ChannelName(), want) << order;
    // ChannelName also stores what it worked out in _channel, so calling it changes the record.
    EXPECT_EQ(d._channel, want) << order;
  }
  const auto ok = Response::ToObject<ChargeCreateCreditResponse>(R"({"code":0,"data":{"step":"wait_form","fields":[{"key":"cvc"}]}})");
  EXPECT_TRUE(ok->data.WaitForm());
  EXPECT_FALSE(ok->data.Failed());
  EXPECT_EQ(ok->data.ErrorEx(), "");
  // The error code decides failure, not the text: an error without a code does not count as failed
  // and its text is withheld. Code 400 gives the fixed word Fail, while 500 passes on the server's
  // own text.
  const std::tuple<const char*, bool, int, const char*> errs[] = {
      {R"({"code":0,"data":{"error_code":400,"error":"declined"}})", true, 400, "Fail"},
      {R"({"code":0,"data":{"error_code":500,"error":"declined"}})", true, 500, "declined"},
      {R"({"code":0,"data":{"error":"declined"}})", false, 0, ""},
  };
  for (auto [json, failed, code, ex] : errs) {
    const auto r = Response::ToObject<ChargeCreateCreditResponse>(json);
    EXPECT_EQ(r->data.Failed(), failed) << json;
    EXPECT_EQ(r->data.ErrorCode(), code) << json;
    EXPECT_EQ(r->data.ErrorEx(), ex) << json;
  }
}

TEST_F(ChargeMessages, PayChannelsOrderRiskAndExtraParams) {
  const auto ch = Response::ToObject<ChargeChannelPayCResponse>(R"({"code":0,"data":{"channel_list":{"paypal":["a"],"card":[]}}})");
  const auto list = ch->ToChargeChannels();
  ASSERT_EQ(list.size(), 2u);
  // The answer names paypal first, so the order of the JSON is not kept. A channel with no methods
  // still gets an entry.
  EXPECT_EQ(list[0].name, "card");
  EXPECT_TRUE(list[0].method.empty());
  EXPECT_TRUE(Response::ToObject<ChargeChannelPayCResponse>(R"({"code":0,"data":{}})")->ToChargeChannels().empty());

  auto order = Response::ToObject<CraeteOrderPayCResponse>(
      R"({"code":0,"data":{"step":"risk_control","risk_charge_end_time":1700000100,"except_risk_control":true}})");
  EXPECT_FALSE(order->data.IsInRisk());  // the exception lifts the hold
  // Only the exception changes between the two checks, so the end time alone must be enough to
  // hold the order.
  order->data.except_risk_control = false;
  EXPECT_TRUE(order->data.IsInRisk());
  EXPECT_FALSE(order->data.IsRiskUser());

  // The first call is the one that yields the parameters; a caller must keep this string, because
  // the second call below returns an empty one.
  const auto extra = nlohmann::json::parse(order->data.GetExtraParamJson());
  // The keys are matched exactly as spelled here, app_vesion included.
  for (const char* key : {"user_agent", "platform", "app_vesion", "device_model", "mobile_uid", "language", "client_ips"})
    EXPECT_TRUE(extra.contains(key)) << key;
  EXPECT_EQ(extra["platform"], "Android");
  EXPECT_EQ(order->data.GetExtraParamJson(), "");  // the keys are there now

  const auto q = Response::ToObject<QueryOrderPayCResponse>(R"({"code":0,"data":{"error_msg":"e","source_name":"paypal"}})");
  EXPECT_EQ(q->data.TipsMsg(), "e");
  EXPECT_EQ(q->data.ChannelName(), "paypal");
}

TEST_F(ChargeMessages, DefinedRequestsCarryTheirPathsParametersAndSettings) {
  CraeteOrderPayCRequest order("paypal", 3, 1, nullptr);
  EXPECT_EQ(order.api, "payment/order");
  ASSERT_EQ(order.Params.size(), 4u);
  EXPECT_EQ(order.Params[3].first, "session_id");
  // The session id is generated by the request, so only its length can be checked.
  EXPECT_EQ(ParamText(order.Params[3].second).size(), 32u);
  QueryOrderPayCRequest query("A-1", nullptr);
  EXPECT_EQ(query.api, "payment/query");
  EXPECT_EQ(query.repeat, 3);
  EXPECT_EQ(query.timeout, 60);
  EXPECT_TRUE(query.CallOnceWhenError);
  KYCCompleteRequest kyc("L2", 4, nullptr);
  EXPECT_EQ(kyc.api, "kyc/submit");
  // std::get throws if the parameter holds another type, so this also checks that the number was
  // not stored as text.
  EXPECT_EQ(std::get<int>(kyc.Params[1].second), 4);
  KYCOptionalGetRewardRequest reward("L1", nullptr);
  EXPECT_EQ(reward.repeat, 3);
  EXPECT_EQ(reward.repeatSpace, 1);
  EXPECT_EQ(ChargeFormCommitRequest(nullptr).timeout, 150);
  const std::pair<std::string, std::string> paths[] = {
      {ChargeChannelRequest(nullptr).api, "charge/channel"},
      {ChargeMallRequest(nullptr).api, "charge/mall"},
      {ChargeCreateCreditRequest(nullptr).api, "charge/create/credit_card"},
      {ChargeRecommendChannelRequest(nullptr).api, "charge/recommend/channel"},
      {ChargeChannelPayCRequest(nullptr).api, "payment/user/channel"},
      {KYCTokenRequest("L", nullptr).api, "kyc/token"},
      {KYCOptionalInfoRequest("L", nullptr).api, "kyc/info"},
      {KYCStatusRequest("L", nullptr).api, "kyc/status"},
  };
  for (auto& [got, want] : paths) EXPECT_EQ(got, want);
  const auto mall = Response::ToObject<ChargeMallResponse>(
      R"({"code":0,"data":{"list":[{"id":1,"extra_items":{"2":550}}],"config":{"diamond":"gems"}}})");
  // The reward comes from extra_items, whose keys are strings even when they look like numbers:
  // "2" holds the 550.
  EXPECT_DOUBLE_EQ(mall->data.list.at(0).RewardDiamond(), 550);
  EXPECT_EQ(mall->data.config.diamond, "gems");
}
