// The HTTP client's loopback round trip against a bare curl easy request to the same server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http_client.hpp"

namespace {

// A bare keep-alive HTTP/1.1 responder on 127.0.0.1: "GET /n/SIZE" answers SIZE bytes. Small
// enough that the figures are the client's, not the server's.
class BenchServer {
 public:
  // The port in the zeroed address is 0, so the kernel picks a free one and getsockname reads it
  // back for Url. Listening starts before the acceptor thread does, so a client that connects at
  // once waits in the backlog instead of being refused.
  BenchServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0) std::abort();
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~BenchServer() {
    stop_ = true;
    shutdown(listen_, SHUT_RDWR);
    close(listen_);
    // Once the acceptor has ended, nothing more is added to workers_, so the loop below joins
    // every connection thread. Those threads never take mu_, so holding it while joining cannot
    // deadlock.
    acceptor_.join();
    std::lock_guard lock(mu_);
    for (auto& t : workers_) t.join();
  }
  std::string Url(size_t size) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/n/" + std::to_string(size);
  }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 50 ms limit bounds how long a quiet server takes to notice stop_; a timeout and an
      // error both go back to the loop condition.
      if (poll(&p, 1, 50) <= 0) continue;
      int c = accept(listen_, nullptr, nullptr);
      if (c < 0) continue;
      int one = 1;
      // Without this, Nagle's algorithm could hold back the last small segment of an answer until
      // an acknowledgement arrives, and that delay would show up in the measured round trip.
      setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::lock_guard lock(mu_);
      workers_.emplace_back([this, c] { Serve(c); });
    }
  }
  // Runs on one thread per connection. It reads until a blank line ends the request headers,
  // answers, then looks at the buffer again before reading, so a second request that arrived in
  // the same read is served too.
  void Serve(int c) {
    std::string in;
    char buf[4096];
    while (!stop_) {
      size_t end = in.find("\r\n\r\n");
      if (end == std::string::npos) {
        pollfd p{c, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = read(c, buf, sizeof buf);
        // Zero means the peer closed the connection, a negative value an error; either ends this
        // thread's loop.
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
        continue;
      }
      size_t size = 0;
      size_t at = in.find("/n/");
      // Skips the three characters of "/n/" and stops at the first non-digit: "GET /n/262144
      // HTTP/1.1" gives 262144. The check against end keeps a match in a following request from
      // being used; with no match the body is empty.
      if (at != std::string::npos && at < end) size = std::strtoul(in.c_str() + at + 3, nullptr, 10);
      in.erase(0, end + 4);
      std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(size) +
                        "\r\n\r\n" + std::string(size, 'x');
      // A write may accept only part of a large answer, so sent moves on by what was taken until
      // the whole answer has gone.
      for (size_t sent = 0; sent < out.size();) {
        ssize_t n = write(c, out.data() + sent, out.size() - sent);
        if (n <= 0) {
          close(c);
          return;
        }
        sent += static_cast<size_t>(n);
      }
    }
    close(c);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex mu_;
  std::vector<std::thread> workers_;
};

// The server starts at the first call, is shared by all the benchmarks here and is stopped and
// joined at program exit.
BenchServer& Server() {
  static BenchServer s;
  return s;
}

// One request at a time through the polled client, as a frame loop would drive it.
void BM_HttpClientRoundTrip(benchmark::State& state) {
  gf::HttpClient client;
  const std::string url = Server().Url(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    bool done = false;
    client.Send(gf::HttpCall::Get(url), [&](const gf::HttpResult& r) {
      if (!r.IsSuccessStatus()) state.SkipWithError("request failed");
      // Set on failure too, otherwise the loop below would never end. The callback holds done by
      // reference, so the iteration must not finish before it has run.
      done = true;
    });
    while (!done) {
      client.Wait(5);
      client.Poll();
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Two bytes show the fixed cost of a request, 262144 bytes the cost of moving a body. Wall time is
// used because much of a round trip is spent waiting or in the server's thread, which this
// thread's CPU time leaves out.
BENCHMARK(BM_HttpClientRoundTrip)->Arg(2)->Arg(256 << 10)->UseRealTime();

// The same through one reused curl easy handle (connection kept alive), blocking, keeping the
// body in a fresh string as any caller would.
size_t Sink(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  // Any count other than the one handed in makes curl abort the transfer with a write error.
  return size * n;
}
void BM_CurlEasyRoundTrip(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* e = curl_easy_init();
  const std::string url = Server().Url(static_cast<size_t>(state.range(0)));
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Sink);
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  for (auto _ : state) {
    std::string body;
    // Each iteration has its own body, so the handle must be pointed at the new string before
    // every transfer; the old one is already destroyed.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(e) != CURLE_OK) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(body.data());
  }
  curl_easy_cleanup(e);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CurlEasyRoundTrip)->Arg(2)->Arg(256 << 10)->UseRealTime();

// Sixteen requests in flight at once through the client: the per-request cost when a frame
// carries several.
void BM_HttpClientSixteenInFlight(benchmark::State& state) {
  gf::HttpClient client;
  const std::string url = Server().Url(2);
  for (auto _ : state) {
    int left = 16;
    for (int i = 0; i < 16; ++i)
      client.Send(gf::HttpCall::Get(url), [&](const gf::HttpResult& r) {
        if (!r.IsSuccessStatus()) state.SkipWithError("request failed");
        // Counts failures as well, so a failed request cannot leave the loop below waiting for a
        // zero that never comes.
        --left;
      });
    while (left > 0) {
      client.Wait(5);
      client.Poll();
    }
  }
  // The reported time is for a batch of sixteen; the item rate is per request.
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_HttpClientSixteenInFlight)->UseRealTime();

}  // namespace
