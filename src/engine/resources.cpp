/*
 * Finds the assets, generated and data folders and reads text files from the assets. Each folder
 * is kept in a static string, where empty means not chosen yet; a folder set beforehand wins over
 * the environment.
 */
#include "engine/resources.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace gf {

const std::string& Resources::assetsRoot() {
  // The environment is read only while no root is known; if nothing supplies one, the next call
  // looks again.
  if (assets_.empty()) {
    if (const char* env = std::getenv("GEMFALL_ASSETS")) assets_ = env;
#ifdef GEMFALL_ASSETS_DIR
    else assets_ = GEMFALL_ASSETS_DIR;
#endif
  }
  return assets_;
}

std::string Resources::AssetPath(const std::string& relative) { return (fs::path(assetsRoot()) / relative).string(); }

std::string Resources::GeneratedPath(const std::string& relative) { return (fs::path(generated_) / relative).string(); }

std::optional<std::string> Resources::LoadText(const std::string& path) {
  // Plain reads, no stream: a level's map is read inside the frame that builds its scene, and a
  // stream's buffer and locale set-up cost more than the whole file.
  const std::string& root = assetsRoot();
  // With no root the path stays relative to the working directory instead of starting at "/".
  const std::string p = (root.empty() ? std::string() : root + "/") + path + ".txt";
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) { text.append(buf, size_t(n)); continue; }
    if (n < 0 && errno == EINTR) continue;
    ::close(fd);
    // A failed read drops the partial text; an empty file still gives an empty string.
    if (n < 0) return std::nullopt;
    return text;
  }
}

std::string Paths::DataDir() {
  if (dataDir_.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) dataDir_ = (fs::path(xdg) / "gemfall").string();
    else if (home && *home) dataDir_ = (fs::path(home) / ".local/share/gemfall").string();
    else dataDir_ = (fs::temp_directory_path() / "gemfall").string();
  }
  // With an error code the call reports failure without throwing, and the path is returned either
  // way.
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  return dataDir_;
}

}  // namespace gf
