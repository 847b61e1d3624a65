// The window on the desktop: opened no larger than the desktop's usable area and in its own
// shape, put back where it was, never onto a display that is not there.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/display.hpp"
#include "platform/video/sdl/sdl_video.hpp"

namespace {

TEST(WindowSize, FitsTheAreaKeepingItsShape) {
  struct Case {
    int w, h, areaW, areaH, fitW, fitH;
  } cases[] = {
      {540, 960, 1280, 984, 540, 960},     // fits: unchanged
      {1080, 1920, 1280, 984, 554, 984},   // too tall: 9:16 at the area's height, rounded
      {1080, 1920, 500, 2000, 500, 889},   // too wide
      {2000, 1000, 1000, 1000, 1000, 500}, // landscape
      {540, 960, 0, 0, 540, 960},          // no area known: unchanged
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    gf::video::FitSizeToArea(w, h, c.areaW, c.areaH);
    EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
    EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
  }
}

class DesktopWindow : public ::testing::Test {
 protected:
  gf::Display display;
  SDL_Rect usable{};
  void Open(int w, int h) {
    gf::video::VideoOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    std::string error;
    ASSERT_TRUE(display.Open(gf::video::VideoKind::Window, o, &error)) << error;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
  }
  void TearDown() override { display.Close(); }
  SDL_Window* window() { return static_cast<gf::video::WindowVideo*>(display.video())->sdlWindow(); }
};

TEST_F(DesktopWindow, TallerThanTheDesktopOpensScaledDown) {
  Open(1080, 1920);
  int w = 0, h = 0;
  SDL_GetWindowSize(window(), &w, &h);
  EXPECT_LE(h, usable.h);
  EXPECT_LE(w, usable.w);
  EXPECT_NEAR(static_cast<double>(w) / h, 1080.0 / 1920.0, 0.01);
}

TEST_F(DesktopWindow, PlacementRoundTripsAndRefusesAMissingDisplay) {
  Open(432, 960);
  auto* video = display.video();
  gf::video::WindowPlacement p{usable.x + 40, usable.y + 20, 360, 640, false};
  ASSERT_TRUE(video->SetPlacement(p));
  gf::video::WindowPlacement back;
  ASSERT_TRUE(video->GetPlacement(back));
  EXPECT_EQ(back.w, 360);
  EXPECT_EQ(back.h, 640);
  EXPECT_FALSE(back.maximized);
  // Far off every display (a monitor unplugged since): refused, the window stays as it is.
  EXPECT_FALSE(video->SetPlacement({usable.x + usable.w + 5000, 0, 360, 640, false}));
  ASSERT_TRUE(video->GetPlacement(back));
  EXPECT_EQ(back.w, 360);
  // A stored size larger than the desktop comes back shrunk to fit, in its own shape.
  ASSERT_TRUE(video->SetPlacement({usable.x, usable.y, 1080 * 3, 1920 * 3, false}));
  ASSERT_TRUE(video->GetPlacement(back));
  EXPECT_LE(back.h, usable.h);
  EXPECT_NEAR(static_cast<double>(back.w) / back.h, 1080.0 / 1920.0, 0.01);
}

}  // namespace
