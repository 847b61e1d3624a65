// Answers that must never pass for a success or bring the game down: envelopes without what
// success needs, numbers that do not fit, bytes that are not UTF-8, huge answers in the log,
// and failures no retry can mend.
#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "gameserver/charge_messages.hpp"
#include "gameserver/http_manager.hpp"
#include "gameserver/response_parser.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/pay_center_response.hpp"
#include "paycentre/waitting_ui.hpp"
#include "support/request_fixture.hpp"
#include "util/debug_log.hpp"

using namespace NetWork;

// Feeds unusable answers to both clients, the game server's and the pay centre's, and checks that
// each comes out as a failure the caller can handle. The first test gives texts straight to the
// two parsers. The others send a commit and an order query over loopback, run frames until the
// callbacks have filled the fixture's lists, and then check codes, log lines or attempt counts.
TEST(ClientMends, EnvelopesLackingWhatSuccessNeedsAreFailed) {
  struct Case {
    const char* text;
    int code;
  };
  // The integer rows sit at the edges of a 32-bit int: 4294967296 is 2^32 and -2147483649 is one
  // below the minimum, so both fail, while -2147483648 still fits and passes. A quoted "0" or a
  // 0.5 is no valid code. A code of 1000 without data is kept as it is, not turned into
  // SerializeFail.
  const Case gameServer[] = {
      {R"({})", HttpRespCode::SerializeFail},
      {R"({"code":null,"data":{}})", HttpRespCode::SerializeFail},
      {R"({"code":0})", HttpRespCode::SerializeFail},
      {R"({"code":0,"data":null})", HttpRespCode::SerializeFail},
      {R"({"code":"0","data":{}})", HttpRespCode::SerializeFail},
      {R"({"code":0.5,"data":{}})", HttpRespCode::SerializeFail},
      {R"({"code":0,"data":{"charge_id":1.5}})", HttpRespCode::SerializeFail},
      {R"({"code":0,"data":{"charge_id":8.9e101}})", HttpRespCode::SerializeFail},
      {R"({"code":0,"data":{"charge_id":4294967296}})", HttpRespCode::SerializeFail},
      {R"({"code":0,"data":{"charge_id":-2147483649}})", HttpRespCode::SerializeFail},
      {R"({"code":0,"data":{"step":7}})", HttpRespCode::SerializeFail},
      {R"({"code":0,"data":{"risk_charge_end_time":true}})", HttpRespCode::SerializeFail},
      {R"({"code":1000})", 1000},  // a failure needs no data
      {R"({"code":0,"data":{"charge_id":-2147483648,"step":"webview"}})", 0},
  };
  for (const Case& c : gameServer) {
    auto r = ResponseParser::ToObjectEx("charge/create/", c.text);
    // A bad envelope still yields an object carrying a code. The assertion stops the test here,
    // because the next line dereferences the pointer.
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(r->code, c.code) << c.text;
  }
  // Numbers of a commit's nested records are held to the same rule.
  EXPECT_EQ(ResponseParser::ToObjectEx("charge/webview/commit", R"({"code":0,"data":{"status":3,"user_id":1e30}})")->code,
            HttpRespCode::SerializeFail);

  using NetWorkPayC::PayCenterResponse;
  using NetWorkPayC::QueryOrderResponse;
  struct PayCase {
    const char* text;
    bool failed;
  };
  // The outer status must be written as an integer, so 1.0 fails although its value is 1, and
  // 2147483648 fails by being one past the largest int. An error_code of 1e99 spoils an answer
  // whose status and data are otherwise good.
  const PayCase payCentre[] = {
      {R"({"status":1})", true},
      {R"({"status":1,"data":null})", true},
      {R"({"status":1,"data":[]})", true},
      {R"({"status":1,"data":{"status":3.5}})", true},
      {R"({"status":1,"data":{"status":"3"}})", true},
      {R"({"status":2147483648,"data":{"status":3}})", true},
      {R"({"status":1.0,"data":{"status":3}})", true},
      {R"({"status":1,"data":{"status":3},"error":{"error_code":1e99}})", true},
      {R"({"status":0,"error":{"error_code":7,"error_msg":"no"}})", true},
      {R"({"status":1,"data":{"status":3}})", false},
  };
  for (const PayCase& c : payCentre) {
    const auto r = PayCenterResponse::ToObject<QueryOrderResponse>(c.text);
    EXPECT_EQ(r.IsFailed(), c.failed) << c.text;
  }
}

// Builds one request for each client and gathers what their callbacks report. The callbacks
// capture the fixture, so they may run only while it lives.
class ClientMendsOnLoopback : public RequestFixture {
 protected:
  std::shared_ptr<ChargeWebviewCommitRequest> Commit() {
    // Codes and json grow together, so json[0] is the envelope that came with codes[0].
    auto r = std::make_shared<ChargeWebviewCommitRequest>("o-1", "", "", [this](const Response& resp) {
      codes.push_back(resp.code);
      json.push_back(resp.ToJson());  // writing the envelope back must not throw either
    });
    return r;
  }
  std::shared_ptr<NetWorkPayC::QueryOrderRequest> Query() {
    auto r = std::make_shared<NetWorkPayC::QueryOrderRequest>("PC1", [this](const std::string& t) { texts.push_back(t); });
    // Counts the ends that bring no text at all, which texts alone could not show.
    r->OnNoAnswer = [this] { ++noAnswers; };
    return r;
  }
  std::vector<int> codes;
  std::vector<std::string> json, texts;
  int noAnswers = 0;
};

TEST_F(ClientMendsOnLoopback, AnswersThatAreNotUtf8AreFailuresNotCrashes) {
  // No UTF-8 text contains 0xff or 0xfe, and 0xc3 needs a continuation byte, which '(' is not.
  const std::string bytes = "\xff\xfe\xc3( not text";
  // The two statuses fail at different points: 500 is reported as HttpClientError whatever the
  // body holds, while 200 gets as far as reading the body and ends as SerializeFail.
  for (int status : {500, 200}) {
    SCOPED_TRACE(status);
    codes.clear();
    texts.clear();
    server.On("/api/charge/webview/commit", Answer{status, bytes});
    server.On("/api/v1/client/orders/query", Answer{status, bytes});
    HttpManager::Post(Commit());
    Query()->Get();
    // Asserted because codes[0], json[0] and texts[0] are read below. Both lists were cleared at
    // the top of the round, so index 0 belongs to this status.
    ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty() && !texts.empty(); }));
    EXPECT_EQ(codes[0], status == 500 ? HttpRespCode::HttpClientError : HttpRespCode::SerializeFail);
    EXPECT_TRUE(nlohmann::json::accept(json[0]));
    EXPECT_TRUE(NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::QueryOrderResponse>(texts[0]).IsFailed());
    // Both paths must be free before the next round, since a request on a path still in flight is
    // dropped and its callback would never run.
    RunFramesUntil([] { return HttpManager::uniqueAPIs.empty() && NetWorkPayC::PayCenterManager::uniqueAPIs.empty(); });
    RunFramesFor(0.2);
  }
}

TEST_F(ClientMendsOnLoopback, HugeAnswersGoToTheLogCutWithTheirLength) {
  LogCapture log;
  const std::string huge(3 << 20, 'x');  // 3 MiB, under the client's size cap
  server.On("/api/charge/webview/commit", Answer{500, huge});
  server.On("/api/v1/client/orders/query", Answer{200, "{\"status\":0,\"info\":\"" + huge + "\"}"});
  auto commit = Commit();
  // One attempt is enough to get the body logged, and it spares four more downloads of 3 MiB.
  commit->repeat = 1;
  HttpManager::Post(commit);
  Query()->Get();
  ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty() && !texts.empty(); }));
  size_t longest = 0;
  for (auto& [level, text] : log.lines) longest = std::max(longest, text.size());
  // The bound is three times the cut, not the cut itself, which leaves room for the words a log
  // line puts around the shortened body.
  EXPECT_LT(longest, 3 * DebugLog::kLogCut);
  EXPECT_TRUE(log.Contains("bytes in all]"));
  // The full length, 3145728 for the commit's body, must still be readable from the log although
  // the body is cut.
  EXPECT_TRUE(log.Contains(std::to_string(huge.size())));
}

TEST_F(ClientMendsOnLoopback, FailuresNoRetryCanMendAreTriedOnce) {
  // https against a server that speaks plain http fails its handshake; an address outside
  // loopback over plain http is refused by the client itself.
  for (std::string base : {"https" + server.base().substr(4), std::string("http://192.0.2.1:9")}) {
    // The first base is the server's own address with its scheme swapped: substr(4) drops "http"
    // and keeps the rest, port included.
    SCOPED_TRACE(base);
    Configure(base);
    codes.clear();
    noAnswers = 0;
    HttpManager::Post(Commit());  // five attempts by its settings
    Query()->Get();               // five attempts, 2 s apart
    // Waiting for both ends also shows that the commit reports a code and the query calls
    // OnNoAnswer, so neither caller is left hanging.
    ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty() && noAnswers == 1; }));
    RunFramesFor(0.3);
    EXPECT_EQ(games->attemptsSent, 1);
    EXPECT_EQ(pays->attemptsSent, 1);
    EXPECT_EQ(codes.size(), 1u);
    // Only the sign is checked, because the two bases fail for different reasons and need not
    // share a code.
    EXPECT_LT(codes[0], 0);
  }
}
