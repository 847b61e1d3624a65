// gemfall-sandbox as scripts start it: prints its address, serves, and stops on SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <thread>

#include "platform/http/http_client.hpp"

// POSIX leaves this declaration to the program. It is passed on below so that the child inherits
// the test's environment.
extern char** environ;

namespace {

TEST(SandboxProgram, PrintsItsLoopbackAddressServesAndStopsOnTerm) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {GEMFALL_SANDBOX_TOOL, "--config", GEMFALL_SANDBOX_CONFIG, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // The child must hold the only write end. With this copy open, a child that died before printing
  // would never show as end of file.
  close(out[1]);

  // The first line, read with a bound.
  std::string line;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The line may arrive in pieces, so they are joined until a newline. Polling for 100 ms at a
  // time lets the 10 s limit be checked even when nothing comes.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  std::smatch m;
  // The group captures the address without the words before it. The match refers into line, so
  // line must stay unchanged while m is in use.
  bool printed = std::regex_search(line, m, std::regex(R"(^listening on (http://127\.0\.0\.1:\d+)\n)"));
  EXPECT_TRUE(printed) << line;

  if (printed) {
    gf::HttpClient client;
    std::optional<gf::HttpResult> got;
    client.Send(gf::HttpCall::Get(m[1].str() + "/sandbox/checkout/none"), [&](const gf::HttpResult& r) { got = r; });
    // No world runs frames here, so the test drives the client itself, for at most about 10 s.
    for (int i = 0; i < 1000 && !got; ++i) {
      client.Wait(10);
      client.Poll();
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404);
    EXPECT_NE(got->body.find("No such order"), std::string::npos);
  }

  kill(pid, SIGTERM);
  int status = 0;
  pid_t done = 0;
  // WNOHANG returns 0 while the child still runs, so this waits up to about 10 s before resorting
  // to SIGKILL.
  for (int i = 0; i < 1000 && done == 0; ++i) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "did not stop on SIGTERM";
  }
  // A process ended by the default action of SIGTERM would count as signalled, not exited, so this
  // shows that the program handles the signal and leaves with 0.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
