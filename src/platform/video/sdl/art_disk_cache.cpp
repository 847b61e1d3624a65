/*
 * Keeps finished rasters as files named by content hash, requested size and mode, each a fixed
 * header followed by the raw pixel rows. Load believes nothing in a file until header, length and
 * checksum agree, and otherwise returns null so the caller can rasterise. Store writes what Load
 * expects, so the two must change together.
 */
#include "platform/video/sdl/art_disk_cache.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace gf::video {
namespace {

// Changing the header or pixel layout calls for a new value here, so that files in the old layout
// are no longer accepted.
constexpr char kMagic[8] = {'G', 'F', 'A', 'R', 'T', '0', '0', '1'};

// Written as it lies in memory, in the machine's own byte order; the assert below guards against
// padding or a changed field.
struct Header {
  char magic[8];
  uint32_t width, height, format, pitch;
  uint64_t content;
  uint32_t crc, reserved;
};
static_assert(sizeof(Header) == 40);

// The rasteriser rounds a side it works out itself its own way, a pixel off the size asked for:
// the raster is kept under the size asked for, with its own size inside.
bool Near(int got, int asked) { return got >= asked - 1 && got <= asked + 1; }

// One read may return less than asked, so it loops; end of file before n bytes counts as failure.
bool ReadAll(int fd, void* data, size_t n) {
  auto* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t n) {
  auto* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= size_t(put);
  }
  return true;
}

}  // namespace

std::string DefaultArtCacheDir() {
  namespace fs = std::filesystem;
  // A relative path is ignored, as it would make the cache depend on the working directory.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return (fs::path(xdg) / "gemfall" / "art").string();
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return (fs::path(home) / ".cache" / "gemfall" / "art").string();
  return {};
}

uint64_t ContentHash(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string ArtDiskCache::PathFor(uint64_t content, int width, int height, int mode) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d-%d.raster", static_cast<unsigned long long>(content), width, height,
                mode);
  return (std::filesystem::path(dir_) / name).string();
}

SDL_Surface* ArtDiskCache::Load(uint64_t content, int width, int height, int mode) const {
  if (!enabled() || width <= 0 || height <= 0) return nullptr;
  int fd = ::open(PathFor(content, width, height, mode).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  SDL_Surface* s = nullptr;
  // Sizes are checked before anything is allocated, so a corrupt header cannot ask for a huge
  // surface. For an asked width of 100, a stored 101 passes with a pitch from 404 to 468.
  Header h{};
  if (ReadAll(fd, &h, sizeof h) && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.content == content &&
      Near(int(h.width), width) && Near(int(h.height), height) && h.pitch >= h.width * 4 &&
      h.pitch <= h.width * 4 + 64) {
    s = SDL_CreateRGBSurfaceWithFormat(0, int(h.width), int(h.height), 32, h.format);
    // The pixels are read as one block, padding included, so SDL's row length must equal the
    // stored one.
    if (s && s->pitch == int(h.pitch)) {
      size_t n = size_t(h.pitch) * size_t(h.height);
      char extra;
      // The one-byte read must hit end of file, which rejects a file with anything after its
      // pixels.
      bool ok = ReadAll(fd, s->pixels, n) && ::read(fd, &extra, 1) == 0 &&
                crc32(0, static_cast<const Bytef*>(s->pixels), uInt(n)) == h.crc;
      if (!ok) {
        SDL_FreeSurface(s);
        s = nullptr;
      }
    } else if (s) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
  }
  ::close(fd);
  return s;
}

void ArtDiskCache::Store(uint64_t content, int width, int height, int mode, SDL_Surface* surface) const {
  // Pixels are read directly and Load assumes four bytes each, so surfaces that need locking or
  // have another depth are not kept.
  if (!enabled() || !surface || !Near(surface->w, width) || !Near(surface->h, height) || !surface->format ||
      surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface))
    return;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::string path = PathFor(content, width, height, mode);
  static std::atomic<unsigned> serial{0};
  // The process id separates running games, the counter separates calls within one.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.width = uint32_t(surface->w);
  h.height = uint32_t(surface->h);
  h.format = surface->format->format;
  h.pitch = uint32_t(surface->pitch);
  h.content = content;
  size_t n = size_t(surface->pitch) * size_t(surface->h);
  h.crc = uint32_t(crc32(0, static_cast<const Bytef*>(surface->pixels), uInt(n)));
  bool ok = WriteAll(fd, &h, sizeof h) && WriteAll(fd, surface->pixels, n);
  // close comes first in the test so that it runs even after a failed write; it can also report a
  // late write error.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}

}  // namespace gf::video
