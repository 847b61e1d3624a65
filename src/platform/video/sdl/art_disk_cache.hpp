// Rasterised pictures kept on disk between runs, so a second start rasterises nothing.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace gf::video {

// $XDG_CACHE_HOME/gemfall/art, else ~/.cache/gemfall/art; empty when neither is known.
std::string DefaultArtCacheDir();

// FNV-1a, 64 bits: names a picture file's content in the cache.
uint64_t ContentHash(std::string_view bytes);

// One file per picture content and raster size. A file is written under a unique temporary
// name and renamed into place, so readers and other writers never see half of one; a file that
// is short, of another size (more than the rasteriser's one pixel of rounding) or fails its
// checksum is treated as absent.
class ArtDiskCache {
 public:
  ArtDiskCache() = default;
  explicit ArtDiskCache(std::string dir) : dir_(std::move(dir)) {}
  bool enabled() const { return !dir_.empty(); }

  // The cached raster, or null. mode tells how the raster was asked for (which side drove it).
  SDL_Surface* Load(uint64_t content, int width, int height, int mode) const;
  // Keeps a raster; failures only cost a rasterisation next run.
  void Store(uint64_t content, int width, int height, int mode, SDL_Surface* surface) const;

  std::string PathFor(uint64_t content, int width, int height, int mode) const;

 private:
  std::string dir_;
};

}  // namespace gf::video
