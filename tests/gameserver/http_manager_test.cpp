// The game-server manager over real HTTP on loopback: one request per path, retries, result codes.
#include "gameserver/http_manager.hpp"

#include <gtest/gtest.h>

#include "gameserver/charge_messages.hpp"
#include "gameserver/response_parser.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/waitting_ui.hpp"
#include "platform/codec/digest.hpp"
#include "platform/system/system_services.hpp"
#include "support/request_fixture.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"

using namespace NetWork;

// Drives HttpManager against a loopback server and records the codes a handler hears, next to the
// hits the server counts. A test sets an answer with server.On, sends a request, runs frames until
// the expected codes or hits appear, and often runs some more to catch a late extra attempt or
// answer. HttpManager::uniqueAPIs holds the paths in flight, so a test that reuses a path has to
// let the earlier request finish first.
class HttpManagerTest : public RequestFixture {
 protected:
  // Sends and collects every answer the handler hears.
  template <class Req>
  std::shared_ptr<Req> Send(std::shared_ptr<Req> r) {
    // Set before Post so that no answer can be missed. This is why the requests passed in are
    // built with a nullptr handler.
    r->OnResult = [this](const Response& resp) { codes.push_back(resp.code); };
    r->Post();
    return r;
  }

  std::vector<int> codes;
};

TEST_F(HttpManagerTest, SignedFormWithHeadersAndTypedAnswer) {
  server.On("/api/charge/create/", Answer{200, R"({"code":0,"data":{"step":"webview","order_id":"o-7","url":"https://p"}})"});
  std::string orderId;
  auto r = std::make_shared<ChargeCreateRequest>("", "paypal", 7, [&](const Response& resp) {
    // A failed assertion returns from the lambda only, not from the test. It keeps the next line
    // from dereferencing null, and the empty orderId then fails the wait below.
    ASSERT_NE(resp.As<ChargeCreateResponse>(), nullptr);
    orderId = resp.As<ChargeCreateResponse>()->data.order_id;
  });
  r->Post();
  ASSERT_TRUE(RunFramesUntil([&] { return !orderId.empty(); }));
  EXPECT_EQ(orderId, "o-7");
  const auto req = server.Requests("/api/charge/create/").at(0);
  EXPECT_EQ(req.get_header_value("KestoVer"), gf::System::Get().engineVersion());
  EXPECT_EQ(req.get_header_value("AppVer"), gf::System::Get().appVersion());
  EXPECT_EQ(req.get_header_value("AppPlatform"), gf::System::Get().platformName());
  // The server's check, from the fields it received.
  const std::string input = "charge_id=" + req.get_param_value("charge_id") + "&name=" + req.get_param_value("name") +
                            "&timestamp=" + req.get_param_value("timestamp") + kSignKey;
  // Rebuilds the signed text from the received fields in name order, charge_id, name, timestamp,
  // with the key joined on without a separator.
  EXPECT_EQ(req.get_param_value("signature"), gf::codec::Sha1Hex(input));
  // The path must be released once the answer has been handled, or the next request to it would be
  // dropped.
  EXPECT_TRUE(HttpManager::uniqueAPIs.empty());
}

TEST_F(HttpManagerTest, SecondRequestOnAPathInFlightIsDropped) {
  // The 300 ms delay keeps the first commit in flight while the second is posted.
  server.On("/api/charge/webview/commit", Answer{200, R"({"code":0,"data":{"status":3}})", 300});
  Send(std::make_shared<ChargeWebviewCommitRequest>("a", "", "", nullptr));
  Send(std::make_shared<ChargeWebviewCommitRequest>("b", "", "", nullptr));
  ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty(); }));
  // Gives a second request that was queued instead of dropped the time to reach the server.
  RunFramesFor(0.3);
  // Both requests had a handler, so a single 0 also shows that the dropped one is told nothing.
  EXPECT_EQ(codes, std::vector<int>{0});
  EXPECT_EQ(server.Hits("/api/charge/webview/commit"), 1u);
}

TEST_F(HttpManagerTest, CommitFailingWith500IsTriedFiveTimesAndAnsweredOnce) {
  server.On("/api/charge/webview/commit", Answer{500, "boom"});
  Send(std::make_shared<ChargeWebviewCommitRequest>("o", "", "", nullptr));
  // Waits for the hits as well as the code, so an answer given before the fifth attempt does not
  // end the wait early.
  ASSERT_TRUE(RunFramesUntil([&] { return server.Hits("/api/charge/webview/commit") == 5 && !codes.empty(); }));
  RunFramesFor(0.3);
  // Five failures give one code because the commit sets CallOnceWhenError. Requests without it
  // hear a code for each failed attempt, as the time-out test shows.
  EXPECT_EQ(codes, std::vector<int>{HttpRespCode::HttpClientError});
  EXPECT_EQ(server.Hits("/api/charge/webview/commit"), 5u);
  EXPECT_EQ(games->attemptsSent, 5);
  // Every attempt is signed again, and with the first attempt's timestamp it signs the same.
  const auto reqs = server.Requests("/api/charge/webview/commit");
  for (const auto& req : reqs) {
    EXPECT_EQ(req.get_param_value("timestamp"), reqs[0].get_param_value("timestamp"));
    EXPECT_EQ(req.get_param_value("signature"), reqs[0].get_param_value("signature"));
  }
  // Only order_id and the timestamp are signed, because the two empty constructor arguments add no
  // pairs.
  const std::string input = "order_id=o&timestamp=" + reqs[0].get_param_value("timestamp") + kSignKey;
  EXPECT_EQ(reqs[0].get_param_value("signature"), gf::codec::Sha1Hex(input));
}

TEST_F(HttpManagerTest, ATaskTurnedOffWhileInFlightIsNotTriedAgain) {
  server.On("/api/charge/create/", Answer{500, "boom"});
  auto r = std::make_shared<ChargeCreateRequest>("", "paypal", 1, nullptr);
  r->repeat = 3;
  r->repeatSpace = 0;
  // The handler refers to r by reference, so the request does not own itself through its own
  // callback. The local r outlives the wait.
  r->OnResult = [&](const Response& resp) {
    codes.push_back(resp.code);
    // The flag has to be looked at again before a retry, not just at Post: the first attempt went
    // out with it on, and two more were allowed.
    r->doWithNoToken = false;  // the caller gives up after the first failure
  };
  r->Post();
  // Also waits for the path to be freed, since a task that is given up must not block later
  // requests.
  ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty() && HttpManager::uniqueAPIs.empty(); }));
  RunFramesFor(0.3);
  EXPECT_EQ(codes, std::vector<int>{HttpRespCode::HttpClientError});
  EXPECT_EQ(server.Hits("/api/charge/create/"), 1u);
}

TEST_F(HttpManagerTest, TimeOutsAnswerOncePerAttemptWithoutHoldBack) {
  // The answer takes 1500 ms against a timeout of 1 s, so its body plays no part in the result.
  server.On("/api/charge/create/", Answer{200, R"({"code":0})", 1500});
  auto single = std::make_shared<ChargeCreateRequest>("", "paypal", 1, nullptr);
  single->timeout = 1;
  Send(single);
  ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty(); }));
  EXPECT_EQ(codes, std::vector<int>{HttpRespCode::TimedOut});
  EXPECT_EQ(games->attemptsSent, 1);

  codes.clear();
  auto twice = std::make_shared<ChargeCreateRequest>("", "paypal", 2, nullptr);
  twice->timeout = 1;
  // This request does not set CallOnceWhenError, so two attempts that time out give two codes.
  twice->repeat = 2;
  twice->repeatSpace = 0;
  Send(twice);
  ASSERT_TRUE(RunFramesUntil([&] { return codes.size() == 2; }));
  EXPECT_EQ(codes, (std::vector<int>{HttpRespCode::TimedOut, HttpRespCode::TimedOut}));
}

TEST_F(HttpManagerTest, ResultCodesDeliveredSwallowedOrRetried) {
  // Gives these paths a plain Response reader. "charge/mall" is left without one on purpose, which
  // is why its well-formed answer ends as 100000.
  ResponseParser::Register<Response>("game/start");
  ResponseParser::Register<Response>("rank/info");
  struct Row {
    const char* api;
    int status;
    std::string body;
    std::vector<int> heard;
    size_t hits;  // with three attempts allowed
  };
  // An answer with a readable code is final: 1099 or 1103 is delivered after one hit although
  // three attempts are allowed. An empty body (100001) or an unreadable one (100000) is retried
  // and reported each time. Codes 1204, 1129 and 1128 are swallowed on "rank/info", yet
  // "game/start" does hear 1128, and "client/report" hears nothing even for 0.
  const Row rows[] = {
      {"rank/info", 200, R"({"code":0})", {0}, 1},
      {"rank/info", 200, R"({"code":1099})", {1099}, 1},
      {"rank/info", 200, R"({"code":1000})", {1000}, 1},
      {"rank/info", 200, R"({"code":1103})", {1103}, 1},
      {"rank/info", 200, R"({"code":1204})", {}, 1},
      {"rank/info", 200, R"({"code":1129})", {}, 1},
      {"rank/info", 200, R"({"code":1128})", {}, 1},
      {"game/start", 200, R"({"code":1128})", {1128}, 1},
      {"rank/info", 200, "", {100001, 100001, 100001}, 3},
      {"rank/info", 200, "not json", {100000, 100000, 100000}, 3},
      {"charge/mall", 200, R"({"code":0})", {100000, 100000, 100000}, 3},  // no reader registered
      {"client/report", 200, R"({"code":0})", {}, 1},
  };
  for (const Row& row : rows) {
    codes.clear();
    const std::string path = std::string("/api/") + row.api;
    // Hits add up per path over the whole test and "rank/info" appears in many rows, so a row
    // compares only the difference from this count.
    const size_t before = server.Hits(path);
    server.On(path, Answer{row.status, row.body});
    auto r = std::make_shared<HttpRequest>(nullptr);
    r->api = row.api;
    r->repeat = 3;
    r->repeatSpace = 0.5f;
    Send(r);
    // The result is ignored on purpose: if the wait runs out, the comparisons below fail and name
    // the row.
    RunFramesUntil([&] { return server.Hits(path) - before == row.hits && HttpManager::uniqueAPIs.empty(); });
    // Silence can only be shown by waiting, which the rows with an empty heard list depend on.
    RunFramesFor(0.25);
    EXPECT_EQ(codes, row.heard) << row.api << " " << row.body;
    EXPECT_EQ(server.Hits(path) - before, row.hits) << row.api << " " << row.body;
  }
}

TEST_F(HttpManagerTest, PackedAnswersAreUnpacked) {
  // Registered again so that this test does not depend on the table test having run before it.
  ResponseParser::Register<Response>("rank/info");
  server.On("/api/rank/info", Answer{200, HelperFuncs::ZipCompress(R"({"code":1102})")});
  auto r = std::make_shared<HttpRequest>(nullptr);
  r->api = "rank/info";
  r->UseGZipCompress();
  Send(r);
  ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty(); }));
  EXPECT_EQ(codes, std::vector<int>{1102});
  // The request has to ask for packing itself, through this extra form field.
  EXPECT_EQ(server.Requests("/api/rank/info").at(0).get_param_value("gz_compress"), "1");
}

TEST_F(HttpManagerTest, WaitingCellShownInFlightAndReusedOnRetry) {
  // The 150 ms delay keeps the request in flight long enough to see the waiting cell.
  server.On("/api/charge/webview/commit", Answer{500, "", 150});
  auto r = std::make_shared<ChargeWebviewCommitRequest>("o", "", "", nullptr);
  r->waitName = "WebViewCanvas";
  r->repeat = 2;
  r->repeatSpace = 0.5f;
  Send(r);
  // No frame has run since Send, so the cell must be shown by Post itself.
  EXPECT_TRUE(WaittingUI::Instance->IsShown("WebViewCanvas"));
  // The commit answers errors once, so the first code arrives only after the second attempt. That
  // makes the two hits below certain.
  ASSERT_TRUE(RunFramesUntil([&] { return !codes.empty(); }));
  EXPECT_FALSE(WaittingUI::Instance->IsShown("WebViewCanvas"));
  EXPECT_EQ(server.Hits("/api/charge/webview/commit"), 2u);
  // Two attempts under one waitName leave a single cell, where a retry that built its own would
  // leave two.
  EXPECT_EQ(WaittingUI::Instance->cells.size(), 1u);
}

TEST_F(HttpManagerTest, NothingIsSentWithoutAManagerOrWithDoWithNoTokenOff) {
  auto r = std::make_shared<ChargeCreateRequest>("", "paypal", 1, nullptr);
  r->doWithNoToken = false;
  Send(r);
  // A refused request must not occupy its path either.
  EXPECT_TRUE(HttpManager::uniqueAPIs.empty());
  gf::GameObject::Destroy(games->gameObject());
  gf::World::Get().RunFrame(1.0 / 60);
  // Read after a frame has run past Destroy: Instance must be null by then, not left pointing at
  // the destroyed object.
  EXPECT_EQ(HttpManager::Instance, nullptr);
  // Posting with no manager must neither crash nor call the handler.
  Send(std::make_shared<ChargeCreateRequest>("", "paypal", 1, nullptr));
  RunFramesFor(0.2);
  EXPECT_EQ(server.Hits("/api/charge/create/"), 0u);
  EXPECT_TRUE(codes.empty());
}
