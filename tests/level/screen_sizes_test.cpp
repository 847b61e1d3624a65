// Every screen at every window shape: offscreen pictures of the home, world, map and play screens
// and the pause and win panels at phone, tablet and desktop sizes, with the board and every
// button inside the window and the board clear of the top panel, tip line and booster bar; and
// the same in a real window resized while a level is running.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "board/board_scenes.hpp"
#include "board/map_loader.hpp"
#include "board/touch.hpp"
#include "engine/render/display.hpp"
#include "frontend/frontend_scenes.hpp"
#include "level/fix_screensize.hpp"
#include "level/level_scenes.hpp"
#include "level/menu.hpp"
#include "level/panel_box.hpp"
#include "level/result_panels.hpp"
#include "level/rich_caption.hpp"
#include "level/screen_fit.hpp"
#include "platform/video/sdl/sdl_video.hpp"
#include "progress/selection_touch.hpp"
#include "offscreen_fixture.hpp"
#include "util/global_consts.hpp"

namespace {

using Size = std::pair<int, int>;

std::string Describe(gf::Rect r) {
  std::ostringstream s;
  s << "[" << r.x << ", " << r.y << " " << r.w << " x " << r.h << "]";
  return s.str();
}

std::string PathOf(gf::GameObject* o) {
  std::string p = o->name;
  for (gf::GameObject* q = o->parent(); q; q = q->parent()) p = q->name + "/" + p;
  return p;
}

// A button on a strip page other than the one shown is off screen by design.
bool OnHiddenPage(gf::GameObject* o) {
  for (gf::GameObject* q = o; q && q->parent(); q = q->parent()) {
    const std::string& strip = q->parent()->name;
    if (strip != "Worlds" && strip != "Pages") continue;
    const int shown = strip == "Worlds" ? WorldTouch::WorldIndex : SelectMapTouch::GroupIndex;
    return q->name.back() - '1' != shown;
  }
  return false;
}

gf::GameObject* ByPath(const std::string& path) {
  const auto slash = path.find('/');
  gf::GameObject* root = gf::GameObject::Find(path.substr(0, slash), true);
  if (!root || slash == std::string::npos) return root;
  return root->FindChild(path.substr(slash + 1));
}

// Screen rectangle of a flat box or of the tip ribbon, scale included.
gf::Rect ScreenRectOf(const std::string& path) {
  gf::GameObject* o = ByPath(path);
  EXPECT_NE(o, nullptr) << path;
  if (!o) return {};
  const gf::Vec3 p = o->position(), s = o->lossyScale();
  gf::Vec2 size{};
  if (auto* box = o->GetComponent<PanelBox>()) size = box->size;
  if (auto* tip = o->GetComponent<RichCaption>()) size = {tip->width, tip->fontSize * 1.7f};
  const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return screenrects::FromWorld({p.x - w / 2, p.y - h / 2, w, h});
}

void ExpectFits(const std::string& what, bool board) {
  const gf::Rect window{0, 0, static_cast<float>(gf::Screen::width), static_cast<float>(gf::Screen::height)};
  int checked = 0;
  for (const auto& b : screenrects::Buttons()) {
    if (OnHiddenPage(b.object)) continue;
    ++checked;
    EXPECT_TRUE(screenrects::Inside(b.screen, window)) << what << ": " << PathOf(b.object) << " at " << Describe(b.screen);
  }
  EXPECT_GT(checked, 0) << what << ": no buttons found";
  if (!board) return;
  const gf::Rect r = screenrects::FromWorld(playfit::kBoard);
  EXPECT_TRUE(screenrects::Inside(r, window)) << what << ": board at " << Describe(r);
  for (const char* panel : {"TopPanel/Rim", "TopPanel/InfortutTxt", "BoosterPanel/Row/Rim"}) {
    const gf::Rect p = ScreenRectOf(panel);
    EXPECT_FALSE(screenrects::Overlap(r, p)) << what << ": board " << Describe(r) << " under " << panel << " " << Describe(p);
    EXPECT_TRUE(screenrects::Inside(p, window, 2)) << what << ": " << panel << " at " << Describe(p);
  }
}

class ScreensAtSize : public GameScenes, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    GameScenes::SetUp();
    out /= "sizes";
    CopyAssets();
    OpenDisplay(gf::video::VideoKind::Offscreen, GetParam().first, GetParam().second);
  }
  std::string Name(const char* screen) const {
    return std::string(screen) + "_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  }
  void Shot(const char* screen) { GameScenes::Shot(Name(screen)); }
};

TEST_P(ScreensAtSize, EveryScreenFitsTheWindow) {
  auto& world = gf::World::Get();
  for (const char* scene : {"HomeScene", "WorldSelect", "MapSelect"}) {
    world.LoadSceneNow(scene);
    Step(2);
    Shot(scene);
    ExpectFits(Name(scene), false);
  }

  MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[0];
  MapLoader::Mode = 1;
  Menu::IsWin = Menu::IsLose = false;
  world.LoadSceneNow(GlobalConsts::SCENE_PLAY);
  Step(7);  // the opening is over and the booster bar is in
  Shot("play");
  ExpectFits(Name("play"), true);

  Menu* menu = Menu::Find();
  ASSERT_NE(menu, nullptr);
  menu->OpenPause();
  for (int i = 0; i < 40; ++i) world.RunFrame(1.0 / 60);  // the panel opens on the real clock
  Shot("pause");
  ExpectFits(Name("pause"), true);
  gf::GameObject::Find("PauseUI")->GetComponent<PauseUI>()->ClickedResumeBtn();
  Step(0.5);

  menu->Win();
  Step(3);
  Shot("win");
  ExpectFits(Name("win"), true);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensAtSize,
                         ::testing::Values(Size{432, 960}, Size{540, 960}, Size{720, 1280}, Size{768, 1024},
                                           Size{1080, 2400}, Size{1280, 720}, Size{360, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A real window, resized by the window system while a level runs: the layout follows at once.
class WindowResize : public GameScenes {
 protected:
  void SetUp() override {
    GameScenes::SetUp();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    CopyAssets();
    OpenDisplay(gf::video::VideoKind::Window, 432, 960);
  }
  // Asks the window system for a new size and runs frames until the drawable follows.
  bool ResizeTo(int w, int h) {
    auto* win = static_cast<gf::video::WindowVideo*>(display.video());
    SDL_SetWindowSize(win->sdlWindow(), w, h);
    for (int i = 0; i < 300; ++i) {
      gf::World::Get().RunFrame(1.0 / 60);
      if (gf::Screen::width == w * gf::Screen::dpiScale && gf::Screen::height == h * gf::Screen::dpiScale) {
        gf::World::Get().RunFrame(1.0 / 60);
        return true;
      }
      SDL_Delay(1);  // the X server answers in its own time; nothing here races a clock
    }
    return false;
  }
};

TEST_F(WindowResize, LevelFollowsTheWindowSize) {
  MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[0];
  MapLoader::Mode = 1;
  Menu::IsWin = Menu::IsLose = false;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  Step(7);
  ExpectFits("window 432x960", true);
  const float topWidthBefore = ScreenRectOf("TopPanel/Rim").w;
  for (Size s : {Size{540, 960}, Size{1280, 720}, Size{360, 960}}) {
    ASSERT_TRUE(ResizeTo(s.first, s.second)) << s.first << "x" << s.second;
    ExpectFits("window resized to " + std::to_string(s.first) + "x" + std::to_string(s.second), true);
  }
  // The top panel was laid out again for the new width, not left at the old one.
  EXPECT_NE(ScreenRectOf("TopPanel/Rim").w, topWidthBefore);
  // F11: fullscreen on the whole desktop, and back.
  const int before = gf::Screen::width;
  display.video()->ToggleFullscreen();
  for (int i = 0; i < 300 && gf::Screen::width == before; ++i) {
    gf::World::Get().RunFrame(1.0 / 60);
    SDL_Delay(1);
  }
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_NE(gf::Screen::width, before);
  ExpectFits("fullscreen " + std::to_string(gf::Screen::width) + "x" + std::to_string(gf::Screen::height), true);
  display.video()->ToggleFullscreen();
  for (int i = 0; i < 300 && gf::Screen::width != before; ++i) {
    gf::World::Get().RunFrame(1.0 / 60);
    SDL_Delay(1);
  }
  Menu::Find()->OpenPause();
  for (int i = 0; i < 40; ++i) gf::World::Get().RunFrame(1.0 / 60);
  ExpectFits("pause in a window of 360x960", true);
}

TEST_F(WindowResize, WorldStripShowsOnePageAfterGoingWide) {
  gf::World::Get().LoadSceneNow("WorldSelect");
  Step(1);
  ASSERT_TRUE(ResizeTo(1280, 720));
  ExpectFits("world selection at 1280x720", false);
  // The next world starts past the right edge.
  const gf::Rect next = screenrects::FromWorld(
      screenrects::WorldOf(*gf::GameObject::Find("World2")->GetComponent<gf::TouchArea2D>()));
  EXPECT_GE(next.x, static_cast<float>(gf::Screen::width));
}

}  // namespace
