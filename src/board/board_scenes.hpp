// The play scene's board: camera, containers, cells, jewels, touch controller and hint timer.
#pragma once

// Registers "PlayScene" with the world; the top panel extends it.
void RegisterBoardScenes();
// Builds the board part of the play scene into the current world (the scene builder's body).
void BuildBoard();
