// The game's side of start-up: registers every scene and loads the first one.
#pragma once
#include "app/options.hpp"

// Called once the backend is up and the data folder and log are set. Returns false when the
// options ask for something the game cannot start (the message is already logged).
bool StartGame(const AppOptions& options);
