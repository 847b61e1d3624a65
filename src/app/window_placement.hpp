// The window comes back where the player left it: its place and size are kept in the store.
#pragma once
#include "platform/video/video_system.hpp"

// Puts the window where it was last time (unless the command line gave a size).
void RestoreWindowPlacement(gf::video::VideoSystem* video, bool sizeGiven);
// Keeps the window's current place for the next start.
void SaveWindowPlacement(gf::video::VideoSystem* video);
