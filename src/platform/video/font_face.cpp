/*
 * Finds a font by exact file name: the font folders are walked once into a map from name to path,
 * and later lookups use only that map. Fonts installed while the game runs are therefore not seen.
 */
#include "platform/video/font_face.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace gf::video {
namespace {

// File names as Debian's font packages install them, most wanted first.
const std::map<FontFace, std::vector<std::string>>& Wanted() {
  // FindFontFile looks faces up with at(), which throws for a missing key, so a new FontFace needs
  // a row here.
  static const std::map<FontFace, std::vector<std::string>> w = {
      {FontFace::Text, {"Comfortaa-Regular.ttf", "Comfortaa-Bold.ttf", "Comfortaa[wght].ttf"}},
      {FontFace::Title, {"lobster.otf", "Lobster-Regular.ttf", "Lobster.otf", "LobsterTwo-Bold.otf"}},
      {FontFace::Fallback, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}},
  };
  return w;
}

std::vector<fs::path> FontRoots() {
  std::vector<fs::path> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) roots.push_back(fs::path(home) / ".local/share/fonts");
  return roots;
}

// Every font file under the usual roots, by file name; found once per run.
const std::map<std::string, std::string>& Installed() {
  static std::map<std::string, std::string> files;
  static std::once_flag once;
  std::call_once(once, [] {
    for (const auto& root : FontRoots()) {
      std::error_code ec;
      // The error_code overloads make a missing or unreadable root a skip instead of an exception.
      if (!fs::is_directory(root, ec)) continue;
      for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // emplace keeps the first path found for a name, so a system font wins over a same-named
        // one in the home folder.
        if (it->is_regular_file(ec)) files.emplace(it->path().filename().string(), it->path().string());
      }
    }
  });
  return files;
}

}  // namespace

std::string FindFontFile(FontFace face) {
  const auto& installed = Installed();
  for (FontFace f : {face, FontFace::Fallback}) {
    for (const auto& name : Wanted().at(f)) {
      auto it = installed.find(name);
      if (it != installed.end()) return it->second;
    }
  }
  return {};
}

}  // namespace gf::video
