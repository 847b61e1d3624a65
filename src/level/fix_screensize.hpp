// Fits the play scene's camera (and two panel details) to the screen's shape.
#pragma once
#include <optional>

struct PlaySceneFit {
  float ratio = 0;        // height / width, to two decimals
  float halfHeight = 6.04f;
  std::optional<float> coinPanelScale;
  std::optional<float> inforRecOffset;
};

PlaySceneFit FitPlayScene(int screenWidth, int screenHeight);
// Logs the ratio and sets the main camera's visible half-height.
PlaySceneFit FixScreensizePlayScene();
