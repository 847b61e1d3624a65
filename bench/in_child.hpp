// Runs a measurement in a forked child, so every run starts from the same fresh process (the
// game's singletons, caches and heap as at start), and hands its plain result back by a pipe.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <type_traits>

template <class Result, class Measure>
std::optional<Result> InChild(const Measure& measure) {
  static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(pipeFd[0]);
    const Result r = measure();
    const bool sent = ::write(pipeFd[1], &r, sizeof r) == sizeof r;
    _exit(sent ? 0 : 1);
  }
  ::close(pipeFd[1]);
  Result r;
  const bool got = ::read(pipeFd[0], &r, sizeof r) == sizeof r;
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!got) return std::nullopt;
  return r;
}
