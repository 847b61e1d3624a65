// Fits the play scene's camera (and two panel details) to the screen's shape, so that the whole
// board, the top panel with its tip line and the booster bar are on screen at any size.
#pragma once
#include <optional>

#include "engine/math.hpp"

// Where the play scene's parts sit, in world units (the board's cells are 1 unit square).
namespace playfit {
constexpr gf::Rect kBoard{-3.5f, -5.1f, 7.f, 9.f};  // 7 x 9 cells around x = 0
constexpr float kSideMargin = 0.1f;    // each side of the board
constexpr float kGap = 0.08f;          // between the board and a panel
constexpr float kLayoutWidth = 7.1f;   // the top panel and booster bar at scale 1
constexpr float kTopDepth = 2.6f;      // the top band and the tip ribbon under it, from the top edge
constexpr float kBottomHeight = 1.11f; // the booster bar, from the bottom edge
}  // namespace playfit

struct PlaySceneFit {
  float ratio = 0;        // height / width, to two decimals
  float tableHalfHeight = 6.04f;  // what the shape table gives
  float halfHeight = 6.04f;       // what the camera gets: the table's, unless that cuts the board
  float panelScale = 1.f;         // top panel and booster bar
  std::optional<float> coinPanelScale;
  std::optional<float> inforRecOffset;
};

PlaySceneFit FitPlayScene(int screenWidth, int screenHeight);
// The smallest half-height at which everything fits, and the panels' scale at it.
float PlaySceneNeededHalfHeight(float aspect);
float PlayPanelScale(float halfHeight, float aspect);
// Logs the ratio and sets the main camera's visible half-height.
PlaySceneFit FixScreensizePlayScene();
