// An offscreen display over a clean world, with the test pictures as the asset folder.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "support/game_state.hpp"
#include "support/picture.hpp"

using gf::test::Picture;
using gf::test::Rgb8;

class VideoTest : public ::testing::Test {
 protected:
  static constexpr Rgb8 kBackground{0, 0, 64};
  static constexpr Rgb8 kRed{255, 0, 0};
  static constexpr Rgb8 kGreen{0, 255, 0};

  void SetUp() override {
    gf::test::ResetGameState();
    gf::Resources::SetAssetsRoot(GEMFALL_TEST_DIR "/fixtures");
    dir_ = std::filesystem::temp_directory_path() / ("gemfall_video_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    display_.Close();
    gf::test::ResetGameState();
    std::filesystem::remove_all(dir_);
  }
  // Between the cases of one test: a clean world, clocks and input; the assets stay.
  static void Reset() {
    gf::World::Get().Clear();
    gf::Time::Reset();
    gf::Input::Reset();
  }

  // Opens an offscreen display and a camera showing 10 world units of height.
  void Open(int w, int h, gf::video::VideoKind kind = gf::video::VideoKind::Offscreen) {
    gf::video::VideoOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    o.resizable = false;
    o.keepFrames = true;
    std::string error;
    ASSERT_TRUE(display_.Open(kind, o, &error)) << error;
    auto* cam = gf::GameObject::Create("Main Camera")->AddComponent<gf::Camera>();
    cam->orthographicSize = 5;
    cam->background = gf::Color::Rgba8(uint8_t(kBackground.r), uint8_t(kBackground.g), uint8_t(kBackground.b));
  }
  gf::SpriteRenderer* Sprite(const std::string& name, gf::Vec3 pos, gf::Vec2 size = {1, 1}) {
    auto* go = gf::GameObject::Create(name);
    go->localPosition = pos;
    return go->AddComponent<gf::SpriteRenderer>("art/" + name, size);
  }
  // Draws frames and returns the last one read back from its PNG.
  std::unique_ptr<Picture> Shot(int frames = 1) {
    for (int i = 0; i < frames; ++i) gf::World::Get().RunFrame(1.0 / 60);
    std::string path = (dir_ / "shot.png").string();
    EXPECT_TRUE(display_.SaveScreenshot(path));
    return std::make_unique<Picture>(path);
  }
  gf::Vec2 ScreenOf(gf::Vec3 world) const { return gf::Camera::main->WorldToScreenPoint(world); }

  gf::Display display_;
  std::filesystem::path dir_;
};
