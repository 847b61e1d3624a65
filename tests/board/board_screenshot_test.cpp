// Pictures of level 30 after 20 game seconds: the built game's shows the board where the board
// frame puts it, with its layers, its ice and several jewel kinds; the board alone shows that
// nothing of it strays below its bottom row.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "board/board_scenes.hpp"
#include "board_fixture.hpp"
#include "board/cell_script.hpp"
#include "board/map_loader.hpp"
#include "engine/render/display.hpp"
#include "level/fix_screensize.hpp"
#include "support/picture.hpp"

namespace fs = std::filesystem;

namespace {

using Rgb = gf::test::Rgb8;
using gf::test::Picture;

// What a cell's rim (between its jewel and its edge) looks like.
enum class Rim { Gray, Blue, Red, Ice, Other };

Rim RimOf(Rgb c) {
  if (c.r > 110 && c.g > 165 && c.b > 200 && c.b - c.r > 40) return Rim::Ice;
  if (c.b - c.r > 90 && c.b > 200) return Rim::Blue;
  if (c.r - c.b > 60 && c.r > 180) return Rim::Red;
  if (std::abs(c.r - c.b) < 45 && c.r > 140 && c.g > 140) return Rim::Gray;
  return Rim::Other;
}

float Hue(Rgb c) {
  const float r = c.r / 255.f, g = c.g / 255.f, b = c.b / 255.f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  if (d < 1e-3f) return -1;
  float h = mx == r ? std::fmod((g - b) / d, 6.f) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

// The Arcade jewel nearest in hue to a jewel's centre pixel, -1 when none is close.
int JewelKindOf(Rgb c) {
  static const float kHue[6] = {350, 217, 148, 45, 270, 28};  // ruby, sapphire, emerald, topaz, amethyst, amber
  const float h = Hue(c);
  if (h < 0 || std::max({c.r, c.g, c.b}) < 150) return -1;
  int best = -1;
  float bestD = 12;
  for (int k = 0; k < 6; ++k) {
    float d = std::fabs(h - kHue[k]);
    d = std::min(d, 360 - d);
    if (d < bestD) bestD = d, best = k;
  }
  return best;
}

class BoardScreenshot : public testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    dir_ = fs::temp_directory_path() / ("gemfall_board_shot_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    gf::test::ResetGameState();
    fs::remove_all(dir_);
  }

  int RunGame(const std::vector<std::string>& args) {
    std::string cmd = "GEMFALL_ASSETS='" + KnownBoardAssets() + "' '" GEMFALL_GAME "' --data-dir '" + (dir_ / "data").string() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >/dev/null 2>'" + (dir_ / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir_;
};

TEST_F(BoardScreenshot, LevelThirtyMidPlayShowsTheBoardWhereTheFrameSaysIt) {
  const fs::path png = dir_ / "level30.png";
  ASSERT_EQ(RunGame({"--offscreen", "--window", "540x960", "--seed", "30", "--level", "30", "--quit-after", "20",
                     "--screenshot", png.string()}),
            0);
  Picture pic(png.string());
  ASSERT_TRUE(pic.ok()) << IMG_GetError();
  ASSERT_EQ(pic.width(), 540);
  ASSERT_EQ(pic.height(), 960);

  gf::Resources::SetAssetsRoot(KnownBoardAssets());
  const auto map = MapLoader::ParseMap(*gf::Resources::LoadText("Maps/1-30"));
  ASSERT_TRUE(map);
  // World to pixels through the play scene's camera for this window.
  const float ppu = 960 / (2 * FitPlayScene(540, 960).halfHeight);
  auto toPx = [&](float wx, float wy) {
    return std::pair<int, int>{int(270 + wx * ppu), int(480 - wy * ppu)};
  };
  auto cellCentre = [&](int x, int y) {
    return std::pair<float, float>{boardframe::kBoardCentreX + CellScript::kSlideTo + float(x),
                                   boardframe::kBoardY + float(y)};
  };

  int blue = 0, gray = 0, ice = 0;
  std::set<int> kinds;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      const int code = (*map)[x][y];
      auto [cx, cy] = cellCentre(x, y);
      if (code < 1) {
        // A hole shows the backdrop: dark night, neither cell nor jewel.
        auto [px, py] = toPx(cx, cy);
        const Rgb c = pic.At(px, py);
        EXPECT_LT(std::max({c.r, c.g, c.b}), 120) << "hole at " << x << "," << y;
        continue;
      }
      // Left, right and bottom of the rim: whichever is not hidden by a wide jewel.
      std::set<Rim> rims;
      for (auto [dx, dy] : {std::pair{-0.41f, 0.f}, {0.41f, 0.f}, {0.f, -0.41f}}) {
        auto [px, py] = toPx(cx + dx, cy + dy);
        rims.insert(RimOf(pic.At(px, py)));
      }
      // Level 30 has no three-layer cell: red anywhere would be a picture in the wrong place.
      EXPECT_FALSE(rims.count(Rim::Red)) << "cell " << x << "," << y;
      if (code > 10 && rims.count(Rim::Ice)) {
        ++ice;
      } else if (rims.count(Rim::Blue)) {
        ++blue;
        EXPECT_GE(code, 2) << "blue cell with one layer at " << x << "," << y;
      } else if (rims.count(Rim::Gray)) {
        ++gray;
      }
      if (code <= 9) {
        auto [px, py] = toPx(cx, cy);
        if (int k = JewelKindOf(pic.At(px, py)); k >= 0) kinds.insert(k);
      }
    }
  EXPECT_GE(blue, 3);
  EXPECT_GE(gray, 3);
  EXPECT_GE(ice, 1);
  EXPECT_GE(kinds.size(), 4u);
}

// The board on its own, drawn through the render layer: below its bottom row (where the play
// scene puts its booster bar) nothing of the board shows, only the backdrop.
TEST_F(BoardScreenshot, NothingOfTheBoardIsDrawnBelowItsBottomRow) {
  gf::Random::InitState(30);
  gf::Resources::SetAssetsRoot(KnownBoardAssets());
  gf::Display display;
  gf::video::VideoOptions o;
  o.width = 540;
  o.height = 960;
  ASSERT_TRUE(display.Open(gf::video::VideoKind::Offscreen, o));
  MapLoader::Mode = 1;
  MapLoader::MapPlayer.Level = 30;
  MapLoader::MapPlayer.Name = "1-30";
  BuildBoard();
  gf::Camera::main->orthographicSize = FitPlayScene(540, 960).halfHeight;
  for (int f = 0; f < 20 * 60; ++f) gf::World::Get().RunFrame(1.0 / 60);
  const fs::path png = dir_ / "board_only.png";
  ASSERT_TRUE(display.SaveScreenshot(png.string()));
  gf::World::Get().Clear();
  display.Close();

  Picture pic(png.string());
  ASSERT_TRUE(pic.ok());
  const float ppu = 960 / (2 * FitPlayScene(540, 960).halfHeight);
  const int bottomTop = int(480 - (boardframe::kBoardY - 0.6f) * ppu);
  int checked = 0;
  for (int y = bottomTop; y < pic.height(); y += 3)
    for (int x = 0; x < pic.width(); x += 3, ++checked) {
      const Rgb c = pic.At(x, y);
      ASSERT_LT(std::max({c.r, c.g, c.b}), 140) << "a bright pixel at " << x << "," << y << " below the board";
    }
  EXPECT_GT(checked, 1000);
}

}  // namespace
