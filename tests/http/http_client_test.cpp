// The HTTP client against real loopback servers: bodies, states, limits, refusals, delivery.
#include "platform/http/http_client.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>

#include "loopback_server.hpp"

namespace {

using gf::HttpCall;
using gf::HttpClient;
using gf::HttpFailure;
using gf::HttpResult;
using gf::HttpState;
using nlohmann::json;

// Fixture for the client tests. GoogleTest builds a new one per test, so a test starts with its
// own server port, a fresh client and hits at 0. The routes are set before Start(), and the
// handlers run on server threads, which is why hits is atomic. Members are destroyed in reverse
// order, so the client goes before the server it talks to.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    srv.server.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
    srv.server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
    srv.server.Get("/status/500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("{\"boom\":1}", "application/json");
    });
    srv.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Three seconds is well past the 0.3 s limit used by the timeout test, yet ends early once
      // Stop() raises the stopping flag, so teardown does not sit it out.
      srv.SleepUnlessStopping(3);
      res.set_content("late", "text/plain");
    });
    srv.server.Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
      size_t n = std::stoul(req.get_param_value("n"));
      if (req.get_param_value("chunked") == "1") {
        // No length up front: the cap must hold while the body streams in.
        res.set_chunked_content_provider("text/plain", [n, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
          // The provider is called again and again until sink.done(), with sent kept in the
          // mutable lambda between calls. For n = 65537 it writes sixteen chunks of 4096 bytes,
          // then one of 1 byte, then ends the body.
          if (sent >= n) {
            sink.done();
            return true;
          }
          std::string chunk(std::min<size_t>(4096, n - sent), 'x');
          sent += chunk.size();
          return sink.write(chunk.data(), chunk.size());
        });
      } else {
        res.set_content(std::string(n, 'x'), "text/plain");
      }
    });
    srv.server.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("counted", "text/plain");
    });
    srv.Start();
  }

  // Reports the request back as JSON so that a test can compare what arrived with what it sent.
  // cpp-httplib puts query parameters and url-encoded form fields into the same params map, so one
  // lookup serves GET and POST. A repeated key keeps its last value.
  void Echo(const httplib::Request& req, httplib::Response& res) {
    ++hits;
    json j;
    j["method"] = req.method;
    j["content_type"] = req.get_header_value("Content-Type");
    j["x_test"] = req.get_header_value("X-Test");
    j["params"] = json::object();
    for (const auto& [k, v] : req.params) j["params"][k] = v;
    j["files"] = json::object();
    for (const auto& [k, f] : req.files) j["files"][k] = {{"content", f.content}, {"filename", f.filename}};
    j["body"] = req.is_multipart_form_data() ? "" : req.body;
    // dump() throws on text that is not valid UTF-8, so file contents sent to this route must be
    // valid, as the bytes 00 01 7A 7A are.
    res.set_content(j.dump(), "application/json");
  }

  // Sends one call and pumps until its completion; fails the test when none arrives.
  HttpResult Run(HttpCall call) {
    std::optional<HttpResult> got;
    client.Send(std::move(call), [&](const HttpResult& r) { got = r; });
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that has a result. On a timeout the caller goes on with a default HttpResult.
    EXPECT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
    return got.value_or(HttpResult{});
  }

  LoopbackServer srv;
  HttpClient client;
  std::atomic<int> hits{0};
};

TEST_F(HttpClientTest, BodiesAndHeadersReachTheServer) {
  struct Case {
    const char* what;
    HttpCall call;
    std::string method, contentTypePrefix;
    json params, files;
    std::string body;
  };
  // The first row sends b as x%26y and expects x&y back, so the escaped ampersand must not split
  // the parameter. The form row also pins the raw body, where a space is written %20 and not +.
  std::vector<Case> cases = {
      {"get with query", HttpCall::Get(srv.Url("/echo?a=1&b=x%26y")), "GET", "", {{"a", "1"}, {"b", "x&y"}}, json::object(), ""},
      {"url-encoded form", HttpCall::PostForm(srv.Url("/echo"), {{"name", "pay pal"}, {"url", "http://a/b?c=d&e=#f"}}),
       "POST", "application/x-www-form-urlencoded", {{"name", "pay pal"}, {"url", "http://a/b?c=d&e=#f"}}, json::object(), "name=pay%20pal&url=http%3A%2F%2Fa%2Fb%3Fc%3Dd%26e%3D%23f"},
      {"multipart with a file",
       HttpCall::PostMultipart(srv.Url("/echo"), {{"charge_id", "7", "", ""}, {"file", std::string("\x00\x01zz", 4), "shot.png", "image/png"}}),
       "POST", "multipart/form-data", json::object(),
       {{"charge_id", {{"content", "7"}, {"filename", ""}}}, {"file", {{"content", std::string("\x00\x01zz", 4)}, {"filename", "shot.png"}}}}, ""},
      {"raw json body", HttpCall::PostRaw(srv.Url("/echo"), "{\"k\":\"v\"}", "application/json"), "POST", "application/json",
       json::object(), json::object(), "{\"k\":\"v\"}"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Header() changes the call in place, so the loop takes its cases by non-const reference.
    c.call.Header("X-Test", "hello");
    HttpResult r = Run(c.call);
    ASSERT_EQ(r.state, HttpState::Finished) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.statusText, "OK");
    EXPECT_TRUE(r.IsSuccessStatus());
    // The server sends the name as Content-Type; the lookup has to find it in lower case too.
    EXPECT_EQ(r.HeaderValue("content-type"), "application/json");
    json seen = json::parse(r.body);
    EXPECT_EQ(seen["method"], c.method);
    // rfind with position 0 can match only at the start, so this is a prefix test. Multipart needs
    // it because a boundary follows the type; the empty prefix of the GET row matches whatever
    // came.
    EXPECT_EQ(seen["content_type"].get<std::string>().rfind(c.contentTypePrefix, 0), 0u) << seen["content_type"];
    EXPECT_EQ(seen["x_test"], "hello");
    for (const auto& [k, v] : c.params.items()) EXPECT_EQ(seen["params"][k], v) << k;
    // cpp-httplib lists every multipart part, text ones too, among the files.
    for (const auto& [k, v] : c.files.items()) EXPECT_EQ(seen["files"][k]["content"], v["content"]) << k;
    EXPECT_EQ(seen["body"], c.body);
  }
}

// An HTTP error status is not a transport failure: the state is Finished, failure is None and the
// body is kept, so callers have to look at the status to tell success from refusal by the server.
TEST_F(HttpClientTest, ErrorStatusIsAFinishedAnswerWithItsText) {
  HttpResult r = Run(HttpCall::Get(srv.Url("/status/500")));
  EXPECT_EQ(r.state, HttpState::Finished);
  EXPECT_EQ(r.failure, HttpFailure::None);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.statusText, "Internal Server Error");
  EXPECT_EQ(r.body, "{\"boom\":1}");
  EXPECT_FALSE(r.IsSuccessStatus());
  EXPECT_TRUE(r.error.empty());
}

TEST_F(HttpClientTest, WholeRequestLimitEndsAsTimedOut) {
  HttpResult r = Run(HttpCall::Get(srv.Url("/slow")).Timeout(0.3));
  EXPECT_EQ(r.state, HttpState::TimedOut);
  EXPECT_EQ(r.failure, HttpFailure::Timeout);
  // The handler was still asleep when the limit struck, so no status line had arrived and the
  // status keeps 0.
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, ClosedPortIsAConnectionError) {
  // Starting and stopping a second server yields a port that was free a moment ago and has no
  // listener now, which is steadier than a fixed number.
  LoopbackServer gone;
  gone.Start();
  std::string url = gone.Url("/x");
  gone.Stop();
  HttpResult r = Run(HttpCall::Get(url));
  EXPECT_EQ(r.state, HttpState::Error);
  EXPECT_EQ(r.failure, HttpFailure::Connect);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, AnswersBeyondTheCapAreCutOff) {
  struct Case {
    size_t n;
    bool chunked;
    bool fits;
  };
  const size_t cap = 64 * 1024;
  // The cap is inclusive: 65536 bytes pass and 65537 fail, both with a declared length and
  // chunked. The last case streams 5 MiB, 80 times the cap, so the limit is passed long before the
  // body ends.
  for (Case c : {Case{cap, false, true}, Case{cap + 1, false, false}, Case{cap, true, true}, Case{cap + 1, true, false},
                 Case{5u << 20, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.n << (c.chunked ? " chunked" : " with length"));
    HttpCall call = HttpCall::Get(srv.Url("/sized?n=" + std::to_string(c.n) + "&chunked=" + (c.chunked ? "1" : "0")));
    call.maxResponseBytes = cap;
    HttpResult r = Run(call);
    if (c.fits) {
      EXPECT_EQ(r.state, HttpState::Finished) << r.error;
      EXPECT_EQ(r.body.size(), c.n);
    } else {
      EXPECT_EQ(r.state, HttpState::Error);
      EXPECT_EQ(r.failure, HttpFailure::TooLarge);
      // A cut-off answer hands over nothing partial: the body is empty and the status 0, although
      // the server had answered 200.
      EXPECT_TRUE(r.body.empty());
      EXPECT_EQ(r.status, 0);
    }
  }
  // The default cap is a few MiB.
  HttpResult big = Run(HttpCall::Get(srv.Url("/sized?n=" + std::to_string(5u << 20) + "&chunked=0")));
  EXPECT_EQ(big.failure, HttpFailure::TooLarge);
}

TEST(HttpClientAddress, LoopbackHosts) {
  struct Case {
    const char* host;
    bool loopback;
  };
  // Accepted are full dotted addresses in 127.x.x.x, localhost in either case, and ::1 with or
  // without brackets. Names that merely begin that way are refused, since DNS may send them
  // elsewhere, and so are short, hex and IPv4-mapped spellings. The first entry must name Case, as
  // the list's element type is deduced from it.
  for (Case c : {Case{"127.0.0.1", true}, {"127.255.0.9", true}, {"localhost", true}, {"LocalHost", true},
                 {"::1", true}, {"[::1]", true}, {"128.0.0.1", false}, {"10.0.0.1", false}, {"0.0.0.0", false},
                 {"127.0.0.1.example.com", false}, {"localhost.example.com", false}, {"127.1", false},
                 {"0x7f000001", false}, {"::ffff:127.0.0.1", false}, {"", false}, {"example.com", false}}) {
    EXPECT_EQ(HttpClient::IsLoopbackHost(c.host), c.loopback) << c.host;
  }
}

TEST_F(HttpClientTest, PlainHttpBeyondLoopbackIsRefusedWithoutConnecting) {
  std::string port = std::to_string(srv.port());
  // gemfall.localhost is resolved to this machine by curl itself, so a refused request that were
  // sent anyway would show up as a hit on our server.
  for (const std::string& url : std::vector<std::string>{"http://gemfall.localhost:" + port + "/count", "http://example.com/count",
                          "http://10.1.2.3:" + port + "/count", "ftp://127.0.0.1:" + port + "/count", "not a url"}) {
    SCOPED_TRACE(url);
    HttpResult r = Run(HttpCall::Get(url));
    // A refused call stays in Initial and not Error, because it never started; its completion
    // still arrives, or Run would fail.
    EXPECT_EQ(r.state, HttpState::Initial);
    EXPECT_EQ(r.failure, HttpFailure::Refused);
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_EQ(hits.load(), 0);
  // The same server through a loopback name is reached.
  EXPECT_EQ(Run(HttpCall::Get("http://localhost:" + port + "/count")).body, "counted");
  // Shows that the route and the counter work, which gives the zero above its meaning.
  EXPECT_EQ(hits.load(), 1);
}

TEST_F(HttpClientTest, LoopbackRequestsNeverGoThroughAProxyFromTheEnvironment) {
  // Port 1 on this machine: a proxy that would turn the request into a connection error.
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  ::setenv("ALL_PROXY", "http://127.0.0.1:1", 1);
  // Run returns after the completion, so the variables stay set for the whole transfer. They are
  // removed before the checks to keep them out of later tests. The lower-case http_proxy matters,
  // since curl ignores the upper-case form.
  HttpResult r = Run(HttpCall::Get(srv.Url("/count")));
  ::unsetenv("http_proxy");
  ::unsetenv("ALL_PROXY");
  EXPECT_EQ(r.state, HttpState::Finished) << r.error;
  EXPECT_EQ(hits.load(), 1);
}

// The NUL case passes its length of 3, because a plain literal would stop at the NUL. The body
// type is covered as well, since it becomes the Content-Type header.
TEST_F(HttpClientTest, HeaderWithLineBreakIsRefused) {
  // Anything that could end a header line early and start one of its own.
  const std::pair<const char*, HttpCall> cases[] = {
      {"line break in a value", HttpCall::Get(srv.Url("/count")).Header("X-Test", "a\r\nX-Evil: 1")},
      {"NUL in a value", HttpCall::Get(srv.Url("/count")).Header("X-Test", std::string("a\0b", 3))},
      {"line break in a name", HttpCall::Get(srv.Url("/count")).Header("X-Evil: 1\nX-Test", "a")},
      {"colon in a name", HttpCall::Get(srv.Url("/count")).Header("X-Evil:1", "a")},
      {"empty name", HttpCall::Get(srv.Url("/count")).Header("", "a")},
      {"line break in a body type", HttpCall::PostRaw(srv.Url("/count"), "{}", "text/plain\r\nX-Evil: 1")},
  };
  for (const auto& [what, call] : cases) {
    SCOPED_TRACE(what);
    HttpResult r = Run(call);
    EXPECT_EQ(r.state, HttpState::Initial);
    EXPECT_EQ(r.failure, HttpFailure::Refused);
  }
  EXPECT_EQ(hits.load(), 0);
}

TEST_F(HttpClientTest, CompletionsArriveOnlyInsidePoll) {
  bool insidePoll = false;
  int calls = 0;
  auto cb = [&](const HttpResult&) {
    EXPECT_TRUE(insidePoll);
    ++calls;
  };
  client.Send(HttpCall::Get(srv.Url("/count")), cb);
  client.Send(HttpCall::Get("http://example.com/"), cb);  // refused at once, told later
  gf::HttpRequestId slow = client.Send(HttpCall::Get(srv.Url("/slow")), cb);
  // Even the refusal, known at once, must not call back from inside Send.
  EXPECT_EQ(calls, 0);
  // The first Cancel wins and the second finds nothing left to cancel, but the aborted completion
  // still waits for a Poll.
  EXPECT_TRUE(client.Cancel(slow));
  EXPECT_FALSE(client.Cancel(slow));
  EXPECT_EQ(calls, 0);
  // The served request completes on the server side while nobody polls.
  for (int i = 0; i < 200 && hits.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Gives the answer time to travel back, so a delivery without Poll would show in the next check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(calls, 0);
  // PumpUntil tests the predicate before its first Poll, so the flag is already true when a
  // callback can run. The three calls are the served, the refused and the cancelled request.
  EXPECT_TRUE(PumpUntil(client, [&] {
    insidePoll = true;
    return calls == 3;
  }));
  insidePoll = false;
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, CancelReportsAbortedAndCallbacksMaySendAgain) {
  std::vector<HttpResult> got;
  gf::HttpRequestId id = client.Send(HttpCall::Get(srv.Url("/slow")), [&](const HttpResult& r) {
    got.push_back(r);
    // Sending from within a callback means the client's list of requests grows while Poll is
    // delivering.
    client.Send(HttpCall::Get(srv.Url("/count")), [&](const HttpResult& r2) { got.push_back(r2); });
  });
  ASSERT_TRUE(client.Cancel(id));
  // ASSERT, because the lines below index got[0] and got[1].
  ASSERT_TRUE(PumpUntil(client, [&] { return got.size() == 2; }));
  EXPECT_EQ(got[0].state, HttpState::Aborted);
  EXPECT_EQ(got[0].failure, HttpFailure::Cancelled);
  EXPECT_EQ(got[1].state, HttpState::Finished);
  EXPECT_EQ(got[1].body, "counted");
}

TEST_F(HttpClientTest, DestroyingTheClientDropsRequestsWithoutCallingBack) {
  int calls = 0;
  {
    // A client of its own, so that it is destroyed at the closing brace while calls can still be
    // read.
    HttpClient local;
    local.Send(HttpCall::Get(srv.Url("/slow")), [&](const HttpResult&) { ++calls; });
    local.Send(HttpCall::Get("http://example.com/"), [&](const HttpResult&) { ++calls; });
    local.Poll();  // the refusal is delivered here
    EXPECT_EQ(calls, 1);
    // This refusal is never polled for, so the destructor meets both a running request and a
    // finished one still waiting to be told.
    local.Send(HttpCall::Get("http://example.com/"), [&](const HttpResult&) { ++calls; });
  }
  EXPECT_EQ(calls, 1);
}

}  // namespace
