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
    const char* name;
    int w, h, areaW, areaH, fitW, fitH;
  } cases[] = {
      {.name = "fits: unchanged", .w = 540, .h = 960, .areaW = 1280, .areaH = 984, .fitW = 540, .fitH = 960},
      {.name = "too tall: 9:16 at the area's height, rounded",
       .w = 1080, .h = 1920, .areaW = 1280, .areaH = 984, .fitW = 554, .fitH = 984},
      {.name = "too wide", .w = 1080, .h = 1920, .areaW = 500, .areaH = 2000, .fitW = 500, .fitH = 889},
      {.name = "landscape", .w = 2000, .h = 1000, .areaW = 1000, .areaH = 1000, .fitW = 1000, .fitH = 500},
      {.name = "no area known: unchanged", .w = 540, .h = 960, .areaW = 0, .areaH = 0, .fitW = 540, .fitH = 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int w = c.w, h = c.h;
    gf::video::FitSizeToArea(w, h, c.areaW, c.areaH);
    EXPECT_EQ(w, c.fitW);
    EXPECT_EQ(h, c.fitH);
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
