// gemfall-sandbox: runs the loopback game server and pay centre until interrupted.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "sandbox_server.hpp"

namespace {

// Reads the options and the key file, then serves on the main thread while a second thread waits
// for SIGINT or SIGTERM and stops the server. The bound port is announced on stdout once it is
// known, and request lines go to stderr. Once the waiter is running, both ways out of main join
// it.
int Usage(const char* why) {
  if (why) std::fprintf(stderr, "gemfall-sandbox: %s\n", why);
  std::fprintf(stderr,
               "usage: gemfall-sandbox --config FILE [--port N] [--quiet]\n"
               "  Serves the game server (/api/...) and the pay centre (/api/v1/...) on 127.0.0.1.\n"
               "  --port 0 (the default) takes a free port. The keys come from the game's config file.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string config;
  int port = 0;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--config" && i + 1 < argc) {
      config = argv[++i];
    } else if (a == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long p = std::strtol(argv[++i], &end, 10);
      // Text after the number, as in "80x", leaves end on a character and is refused.
      if (!end || *end || p < 0 || p > 65535) return Usage("--port wants 0 to 65535");
      port = static_cast<int>(p);
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--help" || a == "-h") {
      // The returned 2 is dropped on purpose, since asking for help counts as success.
      Usage(nullptr);
      return 0;
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  if (config.empty()) return Usage("--config is required");
  std::string error;
  auto keys = sandbox::Keys::LoadFile(config, &error);
  if (!keys) {
    std::fprintf(stderr, "gemfall-sandbox: %s\n", error.c_str());
    return 1;
  }

  // Signals are taken by a waiting thread, so the server is stopped outside a signal handler.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Threads inherit the mask of the thread that starts them, so this comes before the server and
  // the waiter. Otherwise a signal could reach a thread that does not block it and end the process
  // at once.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  sandbox::Server server(*keys);
  if (!quiet) server.SetLog([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&set, &sig);
    server.Stop();
  });
  bool ok = server.Run(port, [](int bound) {
    std::printf("listening on http://127.0.0.1:%d\n", bound);
    // stdout is buffered when it goes to a pipe, so without the flush a program waiting to read
    // the port would not see it.
    std::fflush(stdout);
  });
  if (!ok) {
    std::fprintf(stderr, "gemfall-sandbox: cannot listen on 127.0.0.1:%d\n", port);
    // No signal has arrived on this path, so the waiter still sits in sigwait. Sending it one lets
    // the join below return.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 1;
  }
  waiter.join();
  return 0;
}
