/*
 * Turns a screen size into a camera half-height: the rounded height-to-width ratio picks a base
 * value, which is raised when the board and panels need more room. FixScreensizePlayScene applies
 * the result to the main camera; the other functions only compute.
 */
#include "level/fix_screensize.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.hpp"

// The view is 2 * halfHeight * aspect units wide: at half-height 6 and aspect 0.5 that is 6 units,
// so the scale is 6 / 7.1, about 0.85.
float PlayPanelScale(float halfHeight, float aspect) {
  return std::min(1.f, 2 * halfHeight * aspect / playfit::kLayoutWidth);
}

float PlaySceneNeededHalfHeight(float aspect) {
  using namespace playfit;
  if (aspect <= 0) return 0;
  const float boardTop = kBoard.y + kBoard.h, boardBottom = -kBoard.y;
  const float width = (kBoard.w / 2 + kSideMargin) / aspect;
  // The panels shrink with a narrow view, so the height they need depends on the answer; a few
  // rounds settle it (the scale only grows with the half-height, and stops at 1).
  float h = width;
  for (int i = 0; i < 8; ++i) {
    const float s = PlayPanelScale(h, aspect);
    h = std::max({width, boardTop + kGap + kTopDepth * s, boardBottom + kGap + kBottomHeight * s});
  }
  return h;
}

PlaySceneFit FitPlayScene(int screenWidth, int screenHeight) {
  PlaySceneFit f;
  // An empty screen keeps the default fit and never reaches the divisions below.
  if (screenWidth <= 0 || screenHeight <= 0) return f;
  // Whole hundredths, ties to even, compared as whole numbers to avoid float equality.
  const long r = std::lrint(static_cast<double>(screenHeight) / screenWidth * 100.0);
  f.ratio = static_cast<float>(r) / 100.f;
  switch (r) {
    case 245: case 244: f.halfHeight = 8.5f; break;
    case 222: f.halfHeight = 7.45f; break;
    case 220: case 216: case 217: f.halfHeight = 7.44f; break;
    case 211: f.halfHeight = 7.3f; break;
    case 206: f.halfHeight = 7.19f; break;
    case 208: f.halfHeight = 7.25f; break;
    case 200: f.halfHeight = 6.99f; break;
    case 189: f.halfHeight = 6.58f; break;
    case 178: f.halfHeight = 6.21f; f.inforRecOffset = -10; break;
    case 167: f.halfHeight = 6.27f; f.coinPanelScale = 0.7f; f.inforRecOffset = -22; break;
    case 150: f.halfHeight = 6.32f; f.coinPanelScale = 0.6f; f.inforRecOffset = -37; break;
    case 143: f.halfHeight = 6.67f; f.coinPanelScale = 0.6f; f.inforRecOffset = -31; break;
    case 133: f.halfHeight = 6.64f; f.coinPanelScale = 0.5f; f.inforRecOffset = -37; break;
    default: f.halfHeight = 6.04f; break;
  }
  f.tableHalfHeight = f.halfHeight;
  const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  // At 1080 x 1920 the table gives 6.21, but the top needs 3.9 + 0.08 + 2.6 = 6.58, so 6.58 wins.
  f.halfHeight = std::max(f.tableHalfHeight, PlaySceneNeededHalfHeight(aspect));
  f.panelScale = PlayPanelScale(f.halfHeight, aspect);
  return f;
}

PlaySceneFit FixScreensizePlayScene() {
  PlaySceneFit f = FitPlayScene(gf::Screen::width, gf::Screen::height);
  std::string r = std::to_string(f.ratio);
  // to_string writes six decimals: 1.780000 becomes 1.78, and 2.000000 becomes "2." and loses its
  // dot next.
  r.erase(r.find_last_not_of('0') + 1);
  if (!r.empty() && r.back() == '.') r.pop_back();
  gf::Log::Debug("______RATIO IS: " + r);
  if (gf::Camera::main) gf::Camera::main->orthographicSize = f.halfHeight;
  return f;
}
