// The keys the sandbox servers check requests with: the game's own configuration file format.
#pragma once
#include "paycentre/service_config.hpp"

namespace sandbox {

// Holds secrets: never logged or answered.
using Keys = ::ServiceConfig;

}  // namespace sandbox
