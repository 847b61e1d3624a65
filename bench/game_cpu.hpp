// Runs the built game program (GEMFALL_BINARY_DIR/gemfall) as a child with the given arguments
// and returns the child's own CPU seconds, or -1 when it could not run or did not exit cleanly.
#pragma once
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

inline double GameCpuSeconds(std::vector<std::string> args) {
  const std::string game = std::string(GEMFALL_BINARY_DIR) + "/gemfall";
  args.insert(args.begin(), game);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + 1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}
