#include "engine/resources.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace gf {

const std::string& Resources::assetsRoot() {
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
  fs::path p = fs::path(assetsRoot()) / (path + ".txt");
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Paths::DataDir() {
  if (dataDir_.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) dataDir_ = (fs::path(xdg) / "gemfall").string();
    else if (home && *home) dataDir_ = (fs::path(home) / ".local/share/gemfall").string();
    else dataDir_ = (fs::temp_directory_path() / "gemfall").string();
  }
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  return dataDir_;
}

}  // namespace gf
