// A cpp-httplib server on 127.0.0.1 and a free port, run on its own thread for one test.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/http/http_client.hpp"

class LoopbackServer {
 public:
  httplib::Server server;

  ~LoopbackServer() { Stop(); }

  // Call after the routes are set.
  void Start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    for (int i = 0; i < 1000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    stopping = true;
    server.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Handlers that hold an answer back sleep in short steps so Stop() never waits long.
  void SleepUnlessStopping(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  std::atomic<bool> stopping{false};

 private:
  int port_ = 0;
  std::thread thread_;
};

// Polls until pred holds or the time runs out (a bounded loop). True when pred held.
template <class Pred>
bool PumpUntil(gf::HttpClient& client, Pred pred, double maxSeconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    client.Wait(10);
    client.Poll();
  }
  return true;
}
