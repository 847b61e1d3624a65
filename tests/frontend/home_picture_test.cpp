/*
 * Renders the home scene offscreen at 540 by 960, saves the frame as a PNG and measures the title
 * and the buttons for gold lettering and variety of colour. ScreenRect turns a widget's canvas
 * rectangle into screen pixels and Shot samples them, so the checks follow the layout and not
 * fixed coordinates.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/render/display.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/frontend_scenes.hpp"
#include "support/picture.hpp"
#include "support/game_state.hpp"

namespace {

// The PNG of a drawn frame, for counting what is in a part of it.
class Shot : public gf::test::Picture {
 public:
  using gf::test::Picture::Picture;
  // Distinct colours (coarsely binned) inside a rectangle of screen pixels, bottom-left origin.
  int Colours(gf::Rect r) const {
    std::vector<bool> seen(4096);
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); y += 2)
      for (int x = int(r.x); x < int(r.x + r.w); x += 2) {
        const gf::test::Rgb8 p = AtScreen(float(x), float(y));
        // Keeps the upper four bits of each channel, so near shades share one of 4096 bins: (200,
        // 100, 50) gives 12 << 8 | 6 << 4 | 3 = 3171.
        int key = (p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4);
        if (!seen[key]) { seen[key] = true; ++n; }
      }
    return n;
  }
  // Share of pixels in the rectangle that are warm gold (red and green high, blue low), or
  // with cream, light ones too.
  double Gold(gf::Rect r, bool cream = false) const {
    int gold = 0, all = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
      for (int x = int(r.x); x < int(r.x + r.w); ++x) {
        const gf::test::Rgb8 p = AtScreen(float(x), float(y));
        ++all;
        // With cream, a green above 200 lifts the limit on blue: (250, 230, 200) counts then, but
        // not without it.
        if (p.r > 180 && p.g > 120 && (p.b < 120 || (cream && p.g > 200))) ++gold;
      }
    // An empty rectangle gives 0 and not a division by zero.
    return all ? double(gold) / all : 0;
  }
};

// The named object must exist and hold a Widget, as both results are used at once. Two opposite
// corners are converted, and their difference gives the size in pixels.
gf::Rect ScreenRect(const char* name) {
  gf::Rect r = gf::GameObject::Find(name)->GetComponent<gf::ui::Widget>()->rect();
  gf::Vec2 a = gf::CanvasSpace::CanvasToScreen({r.x, r.y}), b = gf::CanvasSpace::CanvasToScreen({r.x + r.w, r.y + r.h});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

TEST(HomePicture, TitleAndButtonsAreDrawnOverTheBackground) {
  gf::test::GameStateGuard fresh;
  RegisterFrontendScenes();
  gf::Display display;
  gf::video::VideoOptions o;
  o.width = 540;
  o.height = 960;
  std::string error;
  ASSERT_TRUE(display.Open(gf::video::VideoKind::Offscreen, o, &error)) << error;
  gf::World::Get().LoadSceneNow("HomeScene");
  // One second of frames, by which time the buttons have popped in.
  for (int i = 0; i < 60; ++i) gf::World::Get().RunFrame(1.0 / 60);
  // The process id keeps runs at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("gemfall_home_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "home.png").string();
  ASSERT_TRUE(display.SaveScreenshot(path));
  // The variable holds a file path for a copy, since the directory itself is removed at the end.
  if (const char* keep = std::getenv("GEMFALL_KEEP_SHOT")) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  Shot shot(path);
  ASSERT_TRUE(shot.ok());
  EXPECT_GT(shot.Gold(ScreenRect("Title")), 0.03) << "the gold title lettering";
  EXPECT_GT(shot.Colours(ScreenRect("Arcade")), 30) << "a drawn button, not a flat patch";
  EXPECT_GT(shot.Colours(ScreenRect("Classic")), 30);
  EXPECT_GT(shot.Gold(ScreenRect("Arcade"), true), 0.02) << "the lettering on the Arcade button";
  display.Close();
  std::filesystem::remove_all(dir);
}
