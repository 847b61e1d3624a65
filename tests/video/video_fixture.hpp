// An offscreen display over a clean world, with the test pictures as the asset folder.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.hpp"
#include "engine/render/display.hpp"
#include "engine/render/sprite_renderer.hpp"

struct Rgb8 {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb8& c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// A saved PNG read back for pixel checks; y counts from the top as in the file.
class Picture {
 public:
  explicit Picture(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (s) {
      surf_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
    }
  }
  ~Picture() { if (surf_) SDL_FreeSurface(surf_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool ok() const { return surf_ != nullptr; }
  int width() const { return surf_->w; }
  int height() const { return surf_->h; }
  Rgb8 At(int x, int y) const {
    auto* p = static_cast<const uint8_t*>(surf_->pixels) + y * surf_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // At, with the game's bottom-left origin.
  Rgb8 AtScreen(float x, float y) const { return At(int(x), height() - 1 - int(y)); }

 private:
  SDL_Surface* surf_ = nullptr;
};

class VideoTest : public ::testing::Test {
 protected:
  static constexpr Rgb8 kBackground{0, 0, 64};
  static constexpr Rgb8 kRed{255, 0, 0};
  static constexpr Rgb8 kGreen{0, 255, 0};

  void SetUp() override {
    Reset();
    oldAssets_ = gf::Resources::assetsRoot();
    gf::Resources::SetAssetsRoot(GEMFALL_TEST_DIR "/fixtures");
    dir_ = std::filesystem::temp_directory_path() / ("gemfall_video_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    display_.Close();
    Reset();
    gf::Resources::SetAssetsRoot(oldAssets_);
    std::filesystem::remove_all(dir_);
  }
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
  std::string oldAssets_;
  std::filesystem::path dir_;
};
