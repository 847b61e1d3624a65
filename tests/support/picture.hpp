// A saved PNG (a screenshot or a drawn frame) read back for pixel checks.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace gf::test {

struct Rgb8 {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb8& c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

class Picture {
 public:
  explicit Picture(const std::string& path) {
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
      surf_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
    }
  }
  ~Picture() {
    if (surf_) SDL_FreeSurface(surf_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool ok() const { return surf_ != nullptr; }
  int width() const { return surf_->w; }
  int height() const { return surf_->h; }
  // y counts from the top, as in the file.
  Rgb8 At(int x, int y) const {
    auto* p = static_cast<const uint8_t*>(surf_->pixels) + y * surf_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // At, with the game's bottom-left origin.
  Rgb8 AtScreen(float x, float y) const { return At(int(x), height() - 1 - int(y)); }

 private:
  SDL_Surface* surf_ = nullptr;
};

}  // namespace gf::test
