// The way into the game: registers the "Loading" and "HomeScene" scenes with the world.
#pragma once

void RegisterFrontendScenes();
