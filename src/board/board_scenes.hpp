// The play scene's board: camera, containers, cells, jewels, touch controller and hint timer.
#pragma once

// Where the board stands in the play scene: the containers' parent is at kBoardCentreX, and
// their row 0 at kBoardY; column x of a container at local x = -2.87 is then at world
// kBoardCentreX - 2.87 + x, so the seven columns sit in the middle of the view.
namespace boardframe {
constexpr float kBoardCentreX = -0.13f;
constexpr float kBoardY = -4.6f;
}  // namespace boardframe

// Registers "PlayScene" with the world; the top panel extends it.
void RegisterBoardScenes();
// Builds the board part of the play scene into the current world (the scene builder's body).
void BuildBoard();
