// The game-server client against the sandbox game server: one request per path, attempts,
// result codes, and what faults of the answer become.
#include <gtest/gtest.h>

#include "gameserver/charge_messages.hpp"
#include "net_fixture.hpp"

namespace {

using NetWork::ChargeCreateRequest;
using NetWork::ChargeWebviewCommitRequest;
using NetWork::HttpRespCode;
using NetWork::Response;
using sandbox::Fault;
using sandbox::FaultBody;

// Both paths serve as keys for SetFault and for Hits, so each has to match the path its request
// really posts to, down to the trailing slash on this one. With a mismatch the fault would not
// touch the request and the hit counts would stay still.
constexpr const char* kCreatePath = "/api/charge/create/";
constexpr const char* kCommitPath = "/api/charge/webview/commit";

// One delivered callback, flattened for comparing. An empty orderId or a status of -1 means the
// response was not of the type that carries that field.
struct Answer {
  int code = 0;
  std::string error;
  std::string orderId;
  int status = -1;
};

class GameServerTest : public NetFixture {
 protected:
  // Every delivery appends one entry, so the size of answers counts callbacks rather than
  // requests, which is what the tests on retries and drops rely on. The lambda copies what it
  // needs out of the response and captures the fixture, which must outlive any request still
  // running.
  NetWork::HttpRequest::delegate_OnResult Collect() {
    return [this](const Response& r) {
      Answer a{r.code, r.error, {}, -1};
      if (auto* c = r.As<NetWork::ChargeCreateResponse>()) a.orderId = c->data.order_id;
      if (auto* w = r.As<NetWork::ChargeWebviewCommitResponse>()) a.status = w->data.status;
      answers.push_back(a);
    };
  }
  std::shared_ptr<ChargeCreateRequest> Create() { return std::make_shared<ChargeCreateRequest>("", "paypal", 2, Collect()); }
  std::shared_ptr<ChargeWebviewCommitRequest> Commit(const std::string& orderId) {
    return std::make_shared<ChargeWebviewCommitRequest>(orderId, "", "", Collect());
  }

  std::vector<Answer> answers;
};

TEST_F(GameServerTest, CreatedChargeIsPaidOnTheCheckoutPageAndCommitSaysSo) {
  Create()->Post();
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 1; }));
  ASSERT_EQ(answers[0].code, 0) << answers[0].error;
  std::string orderId = answers[0].orderId;
  ASSERT_TRUE(server->FindOrder(orderId));

  // Asked before anyone has paid, the commit still succeeds with code 0; only the status inside it
  // tells an open order from a paid one.
  Commit(orderId)->Post();
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1].code, 0);
  EXPECT_EQ(answers[1].status, sandbox::Creat);

  // The player pays on the page; the commit now reports the paid state.
  std::optional<gf::HttpResult> page;
  http->Send(gf::HttpCall::Get(server->BaseUrl() + "/sandbox/return/paid?order_no=" + orderId),
                                [&](const gf::HttpResult& r) { page = r; });
  ASSERT_TRUE(RunUntil([&] { return page.has_value(); }));
  Commit(orderId)->Post();
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 3; }));
  EXPECT_EQ(answers[2].status, sandbox::PaySuccess);
  EXPECT_TRUE(server->Rejections().empty());
}

TEST_F(GameServerTest, SecondRequestOnAPathInFlightIsDropped) {
  // The delay keeps the first commit in flight while the second is posted.
  server->SetFault(kCommitPath, Fault{.delaySeconds = 0.3});
  Commit("paypal_1")->Post();
  Commit("paypal_2")->Post();
  // Waiting for the path to go idle, not for the first answer, gives a wrongly sent second request
  // time to show up in the counts below.
  ASSERT_TRUE(RunUntilIdle(ChargeWebviewCommitRequest::Api, false));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, HttpRespCode::CommonErrorCode);  // unknown order, but answered
  EXPECT_EQ(server->Hits(kCommitPath), 1);
}

// No repeat is set here, so the five hits come from the request's own default. The failed attempts
// before the last stay silent: five hits, one answer.
TEST_F(GameServerTest, CommitAnsweredWithErrorStatusIsTriedFiveTimesAndAnsweredOnce) {
  server->SetFault(kCommitPath, Fault{.status = 500});
  Commit("paypal_1")->Post();
  ASSERT_TRUE(RunUntilIdle(ChargeWebviewCommitRequest::Api, false));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, HttpRespCode::HttpClientError);
  EXPECT_NE(answers[0].error.find("Status Code: 500"), std::string::npos) << answers[0].error;
  EXPECT_EQ(server->Hits(kCommitPath), 5);
}

// Unlike an error status, a timeout is reported for each attempt: with repeat 2 the server sees
// two hits and the callback runs twice.
TEST_F(GameServerTest, TimedOutAttemptsAreEachAnsweredWithoutHoldingBack) {
  struct Case {
    int repeat;
    int answers;
  };
  for (Case c : {Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.repeat);
    answers.clear();
    // Longer than the one-second timeout set below, so no attempt can be answered in time.
    server->SetFault(kCreatePath, Fault{.delaySeconds = 2});
    // The server's counter runs on from case to case, so only the difference belongs to this one.
    int before = server->Hits(kCreatePath);
    auto req = Create();
    req->timeout = 1;
    req->repeat = c.repeat;
    req->repeatSpace = 0.2f;
    req->Post();
    ASSERT_TRUE(RunUntilIdle(req->api, false));
    ASSERT_EQ(static_cast<int>(answers.size()), c.answers);
    for (const Answer& a : answers) {
      EXPECT_EQ(a.code, HttpRespCode::TimedOut);
      EXPECT_NE(a.error.find("result=TimedOut"), std::string::npos) << a.error;
    }
    EXPECT_EQ(server->Hits(kCreatePath) - before, c.repeat);
  }
}

TEST_F(GameServerTest, SignatureErrorIsDeliveredOnceAndNotRetried) {
  sandbox::Keys wrong = keys_;
  wrong.payCenterUrl = server->BaseUrl();
  wrong.authKey = "not-the-server-key";
  ConfigureClient(wrong);
  std::vector<std::string> errors;
  int listener = gf::Log::AddListener([&](gf::LogLevel level, std::string_view text) {
    if (level == gf::LogLevel::Error) errors.emplace_back(text);
  });
  auto req = Create();
  // Allows three attempts, so the single hit checked below proves that a signature error ends the
  // request early.
  req->repeat = 3;
  req->Post();
  ASSERT_TRUE(RunUntilIdle(req->api, false));
  gf::Log::RemoveListener(listener);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, HttpRespCode::SignError);
  EXPECT_EQ(server->Hits(kCreatePath), 1);
  ASSERT_EQ(server->Rejections().size(), 1u);
  bool logged = false;
  for (const auto& e : errors) logged |= e.find("签名错误") != std::string::npos;
  EXPECT_TRUE(logged);
  // The signing key never shows up in what was logged.
  for (const auto& e : errors) EXPECT_EQ(e.find("not-the-server-key"), std::string::npos) << e;
}

TEST_F(GameServerTest, AnswerFaultsBecomeTheirCodes) {
  struct Case {
    const char* what;
    Fault fault;
    bool zip;
    // An empty optional differs from 0: 0 expects a delivered success, empty expects no callback
    // at all.
    std::optional<int> code;  // nothing: never delivered
    int hits;
  };
  const std::vector<Case> cases = {
      {"no account is never delivered", Fault{.code = HttpRespCode::NoAccount}, false, std::nullopt, 1},
      {"server error is delivered", Fault{.code = HttpRespCode::ServerError}, false, HttpRespCode::ServerError, 1},
      {"empty body", Fault{.body = FaultBody::Empty}, false, HttpRespCode::UnZipFail, 1},
      {"garbage body", Fault{.body = FaultBody::Garbage}, false, HttpRespCode::SerializeFail, 1},
      {"packed answer to a request that takes one", Fault{.body = FaultBody::Packed}, true, 0, 1},
      {"packed answer to a request that does not", Fault{.body = FaultBody::Packed}, false, HttpRespCode::SerializeFail, 1},
      {"dropped connection", Fault{.body = FaultBody::Drop}, false, HttpRespCode::Error, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.clear();
    server->SetFault(kCreatePath, c.fault);
    int before = server->Hits(kCreatePath);
    auto req = Create();
    if (c.zip) req->UseGZipCompress();
    req->Post();
    // Waiting for an answer would not work for every case, since the first one never delivers any.
    ASSERT_TRUE(RunUntilIdle(req->api, false));
    if (c.code) {
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].code, *c.code) << answers[0].error;
    } else {
      EXPECT_TRUE(answers.empty());
    }
    EXPECT_EQ(server->Hits(kCreatePath) - before, c.hits);
  }
  // The faults spoil only the answers; the requests themselves, zipped or not, were all accepted
  // by the server.
  EXPECT_TRUE(server->Rejections().empty());
}

TEST_F(GameServerTest, EncryptedEnvelopeIsOpenedAndChecked) {
  sandbox::Keys k = keys_;
  k.payCenterUrl = server->BaseUrl();
  // Encryption is turned on twice, here in the client's keys and below on the request itself.
  k.isOpenMessageEncrypt = true;
  ConfigureClient(k);
  auto req = Create();
  req->UseEncrypt();
  req->Post();
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0].code, 0) << answers[0].error;
  // The id read from the opened envelope must name an order the server really holds, so the
  // contents are checked and not just the code.
  EXPECT_TRUE(server->FindOrder(answers[0].orderId));
  EXPECT_TRUE(server->Rejections().empty());
}

TEST_F(GameServerTest, TimestampOutsideFiveMinutesIsRefused) {
  // Well clear of the window's edge on both sides: the client rounds its stamp to the second and
  // a loaded machine adds seconds between stamping and checking.
  for (int64_t skew : {-900, 900}) {
    SCOPED_TRACE(skew);
    answers.clear();
    server->SetClockOffset(skew);
    auto req = Create();
    req->Post();
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].code, HttpRespCode::SignError);
  }
  // 240 seconds is inside the 300-second window with a minute to spare. The last pass of the loop
  // left one answer behind, so this one arrives as the second, at index 1.
  server->SetClockOffset(-240);
  Create()->Post();
  ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1].code, 0);
}

}  // namespace
