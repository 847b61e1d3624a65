// The game's command line: options in, AppOptions out, or help, version or a usage error.
#pragma once
#include <string>
#include <vector>

#include "app/options.hpp"

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  AppOptions options;
  std::string error;  // what was wrong, for Action::Error
};

// Arguments without the program name. "--name value" and "--name=value" are both accepted.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
