// Content on disk: text resources by path, the assets and generated-content folders, the data folder.
#pragma once
#include <optional>
#include <string>

namespace gf {

class Resources {
 public:
  // "Maps/1-07" -> assets/Maps/1-07.txt; nothing when it is missing.
  static std::optional<std::string> LoadText(const std::string& path);
  // Full path of an asset file ("art/jewel0.svg").
  static std::string AssetPath(const std::string& relative);
  // Content made at build time (sounds) lives beside the binary.
  static std::string GeneratedPath(const std::string& relative);

  static void SetAssetsRoot(std::string dir) { assets_ = std::move(dir); }
  static void SetGeneratedRoot(std::string dir) { generated_ = std::move(dir); }
  static const std::string& assetsRoot();
  static const std::string& generatedRoot() { return generated_; }

 private:
  static inline std::string assets_;
  static inline std::string generated_;
};

// The per-user data folder: --data-dir, else $XDG_DATA_HOME/gemfall, else ~/.local/share/gemfall.
class Paths {
 public:
  static void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }
  static std::string DataDir();  // created on first use
 private:
  static inline std::string dataDir_;
};

}  // namespace gf
