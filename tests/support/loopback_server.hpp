// A small HTTP server on 127.0.0.1 for the request managers' tests: scripted answers per path.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/world.hpp"
#include "platform/http/http_client.hpp"

struct Answer {
  int status = 200;
  std::string body;
  int delayMs = 0;
};

class LoopbackServer {
 public:
  using Script = std::function<Answer(const httplib::Request&)>;

  LoopbackServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      // The script is copied out under the lock and run after its release. mu_ is not recursive,
      // so a script that called On or Hits would otherwise deadlock, and a delayed answer would
      // hold up other requests.
      Script script;
      {
        std::lock_guard l(mu_);
        // Recorded before the answer is chosen, so requests to a path without a script, which get
        // 404, count as hits too.
        hits_[req.path].push_back(req);
        auto it = scripts_.find(req.path);
        if (it != scripts_.end()) script = it->second;
      }
      Answer a = script ? script(req) : Answer{404, "no script", 0};
      if (a.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
      res.status = a.status;
      res.set_content(a.body, "application/json");
    };
    server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // stop() makes the listening call return, so the join can end; destroying a thread that is
    // still joinable would terminate the process.
    server_.stop();
    thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void On(const std::string& path, Script s) {
    std::lock_guard l(mu_);
    scripts_[path] = std::move(s);
  }
  void On(const std::string& path, Answer a) {
    On(path, [a](const httplib::Request&) { return a; });
  }
  size_t Hits(const std::string& path) {
    std::lock_guard l(mu_);
    // A path never requested gets an empty entry here and counts 0.
    return hits_[path].size();
  }
  std::vector<httplib::Request> Requests(const std::string& path) {
    std::lock_guard l(mu_);
    // A copy, as a server thread may add requests once the lock is released.
    return hits_[path];
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::map<std::string, Script> scripts_;
  std::map<std::string, std::vector<httplib::Request>> hits_;
};

// Runs frames (1/60 s of game time each) until done() or a real-time limit passes.
inline bool RunFramesUntil(const std::function<bool()>& done, double realLimitSeconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimitSeconds);
  // done() is asked before the clock, so a condition already met runs no frame and succeeds
  // whatever the limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    gf::World::Get().RunFrame(1.0 / 60);
    gf::HttpClient::Shared().Wait(2);
  }
  return true;
}

// Keeps running frames for a while, for checks that something does not happen.
inline void RunFramesFor(double realSeconds) {
  // The condition never holds, so this ends at the time limit and the false that comes back is
  // expected.
  RunFramesUntil([] { return false; }, realSeconds);
}
