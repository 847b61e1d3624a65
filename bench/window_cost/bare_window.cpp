// The yardstick for bench/window_cost: a window of the game's size that only clears and
// presents with vsync, with the same window and renderer flags the game asks for. With the
// argument "draw" it also draws one small blended picture each frame: on Mesa's software
// renderer the first draw compiles drawing code (LLVM) that a window which only clears never
// needs, so this second yardstick tells that price apart from what the game's own pictures cost.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 6;  // run length; 0 = one frame
  const bool draw = argc > 2 && std::strcmp(argv[2], "draw") == 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  SDL_Texture* picture = nullptr;
  if (draw) {
    constexpr int kSide = 64;
    std::vector<Uint32> pixels(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) pixels[i] = 0x80000000u | Uint32(i * 2654435761u >> 8);
    picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    if (!picture || SDL_UpdateTexture(picture, nullptr, pixels.data(), kSide * 4) != 0) return 1;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
  }
  Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
  for (bool first = true; first || SDL_GetTicks64() < end; first = false) {
    for (SDL_Event e; SDL_PollEvent(&e);) if (e.type == SDL_QUIT) end = 0;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (picture) {
      const SDL_FRect box{20.5f, 20.5f, 100, 100};  // scaled and off the pixel grid: filtered
      SDL_RenderCopyF(r, picture, nullptr, &box);
    }
    SDL_RenderPresent(r);
  }
  if (picture) SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
