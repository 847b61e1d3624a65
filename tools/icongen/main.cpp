// icongen: rasterises an SVG picture into square PNG files, one per size (the desktop icons).
//   icongen INPUT.svg OUTDIR SIZE...   writes OUTDIR/SIZExSIZE/apps/gemfall.png for each size
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Takes the sizes in order and for each one reads the SVG afresh, rasterises it at that size and
// saves the PNG in the size's own folder. The first failure ends the run, with 2 for a bad size
// and 1 for a read, raster or write error, so pictures of earlier sizes stay on disk.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: icongen INPUT.svg OUTDIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[2];
  for (int i = 3; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    // "64px" leaves end on the p and is refused; an empty argument parses as 0 and fails the lower
    // bound.
    if (!end || *end || size < 8 || size > 1024) {
      std::fprintf(stderr, "icongen: bad size '%s'\n", argv[i]);
      return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    if (!rw) {
      std::fprintf(stderr, "icongen: cannot read %s: %s\n", argv[1], SDL_GetError());
      return 1;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, static_cast<int>(size), static_cast<int>(size));
    SDL_RWclose(rw);
    if (!s) {
      std::fprintf(stderr, "icongen: cannot rasterise %s: %s\n", argv[1], IMG_GetError());
      return 1;
    }
    const std::string n = std::to_string(size);
    const std::filesystem::path dir = out / (n + "x" + n) / "apps";
    std::error_code ec;
    // The error code form does not throw. A folder that could not be made shows up as a failed
    // save below.
    std::filesystem::create_directories(dir, ec);
    const std::string png = (dir / "gemfall.png").string();
    const int rc = IMG_SavePNG(s, png.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
      std::fprintf(stderr, "icongen: cannot write %s: %s\n", png.c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
