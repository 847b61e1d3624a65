// Offscreen pictures of the win panel with its stars and of the pause panel over a real board.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "board/board_scenes.hpp"
#include "board/touch.hpp"
#include "engine/render/display.hpp"
#include "level_fixture.hpp"

namespace {

struct Rgb {
  int r, g, b;
};

bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12; }

// Whether a colour shows anywhere in the picture's pixel column under a world x.
bool ColumnHas(const std::string& png, float worldX, Rgb colour) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  const int x = static_cast<int>(gf::Camera::main->WorldToScreenPoint({worldX, 0, 0}).x);
  bool found = false;
  for (int y = 0; y < s->h && !found; ++y) {
    auto* px = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    found = Near({px[0], px[1], px[2]}, colour);
  }
  SDL_FreeSurface(s);
  return found;
}

constexpr Rgb kGold{255, 215, 60}, kCard{58, 40, 110}, kButton{240, 170, 40};

}  // namespace

class PanelPicture : public LevelScene {
 protected:
  gf::Display display;
  std::filesystem::path out = std::filesystem::path(GEMFALL_BINARY_DIR) / "screenshots";

  void SetUp() override {
    LevelScene::SetUp();
    gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
    RegisterBoardScenes();
    gf::video::VideoOptions o;
    o.width = 540;
    o.height = 960;
    std::string error;
    ASSERT_TRUE(display.Open(gf::video::VideoKind::Offscreen, o, &error)) << error;
    std::filesystem::create_directories(out);
    Touch::autoplay = true;
    gf::Random::InitState(12345);
  }
  void TearDown() override {
    Touch::autoplay = false;
    display.Close();
    gf::World::Get().RegisterScene(GlobalConsts::SCENE_PLAY, [] {});
    LevelScene::TearDown();
  }
  std::string Shot(const char* name) {
    Frames(2);
    const std::string path = (out / name).string();
    EXPECT_TRUE(display.SaveScreenshot(path));
    return path;
  }
};

TEST_F(PanelPicture, WinPanelShowsItsStars) {
  MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[0];
  MapLoader::Mode = 1;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  for (int i = 0; i < 400 * 60 && !Menu::IsWin && !Menu::IsLose; ++i) Frames(1);
  ASSERT_TRUE(Menu::IsWin);
  auto* win = PanelOf<WinUI>("WinUI");
  const std::string png = Shot("win_panel.png");
  ASSERT_GE(win->stars, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ColumnHas(png, win->starObjs[i]->position().x, kGold), i < win->stars) << "star " << i;
  EXPECT_TRUE(ColumnHas(png, 0, kCard));
}

TEST_F(PanelPicture, PausePanelCoversTheBoard) {
  MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[0];
  MapLoader::Mode = 1;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  Seconds(6);
  Touch::autoplay = false;
  menu = Menu::Find();
  menu->OpenPause();
  const std::string png = Shot("pause_panel.png");
  EXPECT_TRUE(ColumnHas(png, 0, kCard));
  EXPECT_TRUE(ColumnHas(png, 0, kButton));  // the middle button
  EXPECT_FALSE(ColumnHas(png, 4, kButton));  // nothing of the panel outside its card
  EXPECT_FALSE(Menu::isRun);
}
