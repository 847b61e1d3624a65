#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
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

namespace {

// The PNG of a drawn frame, for counting what is in a part of it.
class Shot {
 public:
  explicit Shot(const std::string& path) {
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
      surf_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
    }
  }
  ~Shot() { if (surf_) SDL_FreeSurface(surf_); }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return surf_ != nullptr; }
  // Distinct colours (coarsely binned) inside a rectangle of screen pixels, bottom-left origin.
  int Colours(gf::Rect r) const {
    std::vector<bool> seen(4096);
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); y += 2)
      for (int x = int(r.x); x < int(r.x + r.w); x += 2) {
        auto* p = static_cast<const uint8_t*>(surf_->pixels) + (surf_->h - 1 - y) * surf_->pitch + x * 4;
        int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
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
        auto* p = static_cast<const uint8_t*>(surf_->pixels) + (surf_->h - 1 - y) * surf_->pitch + x * 4;
        ++all;
        if (p[0] > 180 && p[1] > 120 && (p[2] < 120 || (cream && p[1] > 200))) ++gold;
      }
    return all ? double(gold) / all : 0;
  }

 private:
  SDL_Surface* surf_ = nullptr;
};

gf::Rect ScreenRect(const char* name) {
  gf::Rect r = gf::GameObject::Find(name)->GetComponent<gf::ui::Widget>()->rect();
  gf::Vec2 a = gf::CanvasSpace::CanvasToScreen({r.x, r.y}), b = gf::CanvasSpace::CanvasToScreen({r.x + r.w, r.y + r.h});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

TEST(HomePicture, TitleAndButtonsAreDrawnOverTheBackground) {
  gf::World::Get().Clear();
  gf::Time::Reset();
  gf::Input::Reset();
  RegisterFrontendScenes();
  gf::Display display;
  gf::video::VideoOptions o;
  o.width = 540;
  o.height = 960;
  std::string error;
  ASSERT_TRUE(display.Open(gf::video::VideoKind::Offscreen, o, &error)) << error;
  gf::World::Get().LoadSceneNow("HomeScene");
  for (int i = 0; i < 60; ++i) gf::World::Get().RunFrame(1.0 / 60);
  auto dir = std::filesystem::temp_directory_path() / ("gemfall_home_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "home.png").string();
  ASSERT_TRUE(display.SaveScreenshot(path));
  if (const char* keep = std::getenv("GEMFALL_KEEP_SHOT")) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  Shot shot(path);
  ASSERT_TRUE(shot.ok());
  EXPECT_GT(shot.Gold(ScreenRect("Title")), 0.03) << "the gold title lettering";
  EXPECT_GT(shot.Colours(ScreenRect("Arcade")), 30) << "a drawn button, not a flat patch";
  EXPECT_GT(shot.Colours(ScreenRect("Classic")), 30);
  EXPECT_GT(shot.Gold(ScreenRect("Arcade"), true), 0.02) << "the lettering on the Arcade button";
  display.Close();
  gf::World::Get().Clear();
  std::filesystem::remove_all(dir);
}
