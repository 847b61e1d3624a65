// Creates the process-wide objects of the server clients in one call (start-up, tools, tests).
#pragma once
#include "engine/game_object.hpp"

namespace NetServices {

// The configuration object, both request managers and the waiting overlay, each on its own
// object kept across scene loads. Load the configuration first (FunctionDefine::LoadConfigFile)
// so the managers take its base address when they start. Objects whose class already has an
// Instance are not created again.
void Create();

}  // namespace NetServices
