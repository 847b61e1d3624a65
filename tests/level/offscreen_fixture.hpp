// Whole scenes (home, selection, board and level) drawn offscreen on a fresh store, with the
// game's own art and maps.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "board/board_scenes.hpp"
#include "engine/render/display.hpp"
#include "frontend/frontend_scenes.hpp"
#include "level/level_scenes.hpp"
#include "support/store_fixture.hpp"
#include "util/number_text.hpp"

inline void RegisterAllScenes() {
  RegisterFrontendScenes();
  RegisterBoardScenes();
  RegisterLevelScenes();
}

// Steps game time without drawing (software drawing of every frame is slow at 1080 x 2400).
inline void Step(double seconds) {
  auto draw = std::exchange(gf::World::Get().render, nullptr);
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) gf::World::Get().RunFrame(1.0 / 60);
  gf::World::Get().render = draw;
}

class GameScenes : public StoreFixture {
 protected:
  gf::Display display;
  std::filesystem::path out = std::filesystem::path(GEMFALL_BINARY_DIR) / "screenshots";

  // The store's record stays in the temp folder; the art and maps are the game's.
  void CopyAssets() {
    std::filesystem::copy(GEMFALL_ASSETS_DIR "/art", dir / "assets/art", std::filesystem::copy_options::recursive);
    std::filesystem::copy(GEMFALL_ASSETS_DIR "/Maps", dir / "assets/Maps",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
  }
  void OpenDisplay(gf::video::VideoKind kind, int w, int h) {
    gf::video::VideoOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    std::string error;
    ASSERT_TRUE(display.Open(kind, o, &error)) << error;
    RegisterAllScenes();
    gf::Random::InitState(7);
    SetNumberStyle(NumberStyleOf("C"));
  }
  void TearDown() override {
    display.Close();
    StoreFixture::TearDown();
  }
  // One drawn frame, saved as out/name.png; its path.
  std::string Shot(const std::string& name) {
    gf::World::Get().RunFrame(1.0 / 60);
    std::filesystem::create_directories(out);
    const std::string path = (out / (name + ".png")).string();
    EXPECT_TRUE(display.SaveScreenshot(path)) << path;
    return path;
  }
};
