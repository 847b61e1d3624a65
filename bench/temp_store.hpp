#pragma once
// A fresh player store in a temporary folder of the benchmark's own, closed and removed after.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/settings/player_prefs.hpp"

namespace gf::bench {

struct TempStore {
  std::filesystem::path dir;
  explicit TempStore(const std::string& tag)
      : dir(std::filesystem::temp_directory_path() / ("gemfall-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
    gf::PlayerPrefs::Open((dir / "settings.db").string());
  }
  ~TempStore() {
    gf::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace gf::bench
