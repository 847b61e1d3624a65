/*
 * Follows the /proc link to the running program, goes two folders up and, when
 * share/gemfall/assets/Maps exists there, switches both resource roots; otherwise they stay as
 * they were.
 */
#include "app/installed_data.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/engine.hpp"

namespace fs = std::filesystem;

void UseInstalledData() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path share = exe.parent_path().parent_path() / "share" / "gemfall";
    const char* env = std::getenv("GEMFALL_ASSETS");
    // An empty GEMFALL_ASSETS counts as unset.
    if ((!env || !*env) && fs::is_directory(share / "assets" / "Maps", ec)) {
      gf::Resources::SetAssetsRoot((share / "assets").string());
      gf::Resources::SetGeneratedRoot((share / "generated").string());
    }
  }
  gf::Log::Info("game data from " + gf::Resources::assetsRoot());
}
