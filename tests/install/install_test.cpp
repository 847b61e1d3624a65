// The desktop install: cmake --install into a temporary prefix puts the game, its data, the
// desktop entry and the hicolor icons in place, and the installed game starts and plays offscreen
// from its own data; the Debian package carries the same tree and starts from it too.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

class Install : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gemfall_install_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts an installed program offscreen on level 1, with no hint of where the sources are.
  void ExpectPlays(const fs::path& program, const fs::path& share) {
    const fs::path data = dir / "data", shot = dir / "shot.png", report = dir / "report.json";
    const std::string cmd = "env -u GEMFALL_ASSETS -u GEMFALL_CONFIG SDL_AUDIODRIVER=dummy " + Quote(program) +
                            " --offscreen --window 432x960 --level 1 --quit-after 4 --data-dir " + Quote(data) +
                            " --screenshot " + Quote(shot) + " --report > " + Quote(report) + " 2>/dev/null";
    ASSERT_EQ(Shell(cmd), 0) << cmd;
    const auto j = nlohmann::json::parse(Read(report));
    EXPECT_EQ(j["scene"], "PlayScene");
    EXPECT_EQ(j["level"], 1);
    EXPECT_EQ(j["windowSize"], nlohmann::json::array({432, 960}));
    EXPECT_GT(j["boardRect"][2].get<int>(), 300);
    // The data came from the installed tree, not the source tree the build knows.
    EXPECT_NE(Read(data / "gemfall.log").find("game data from " + (share / "assets").string()), std::string::npos);
    SDL_Surface* pic = IMG_Load(shot.c_str());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->w, 432);
    SDL_FreeSurface(pic);
  }

  void ExpectTree(const fs::path& prefix) {
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/gemfall"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/gemfall/assets/Maps/1-01.txt"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/gemfall/assets/art/jewels/jewel_0.svg"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/gemfall/generated/sounds/ClickSound.wav"));
    const std::string desktop = Read(prefix / "share/applications/gemfall.desktop");
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Exec=gemfall", "Icon=gemfall", "Categories=Game;"})
      EXPECT_NE(desktop.find(line), std::string::npos) << line;
    for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
      const std::string size = std::to_string(n) + "x" + std::to_string(n);
      const fs::path png = prefix / "share/icons/hicolor" / size / "apps/gemfall.png";
      SDL_Surface* s = IMG_Load(png.c_str());
      ASSERT_NE(s, nullptr) << png;
      EXPECT_EQ(s->w, n);
      EXPECT_EQ(s->h, n);
      SDL_FreeSurface(s);
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/gemfall.svg"));
  }
};

TEST_F(Install, IntoAPrefixThenPlays) {
  const fs::path prefix = dir / "prefix";
  const std::string cmd = std::string(GEMFALL_CMAKE) + " --install " + Quote(GEMFALL_BINARY_DIR) + " --prefix " +
                          Quote(prefix) + " > " + Quote(dir / "install.log") + " 2>&1";
  ASSERT_EQ(Shell(cmd), 0) << Read(dir / "install.log");
  ExpectTree(prefix);
  ExpectPlays(prefix / "bin/gemfall", prefix / "share/gemfall");
}

TEST_F(Install, DebianPackageCarriesTheGameAndStarts) {
  if (Shell("command -v dpkg-deb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no dpkg-deb on this machine";
  const fs::path pkg = dir / "pkg", root = dir / "root";
  const std::string cmd = std::string(GEMFALL_CPACK) + " --config " + Quote(fs::path(GEMFALL_BINARY_DIR) / "CPackConfig.cmake") +
                          " -G DEB -B " + Quote(pkg) + " > " + Quote(dir / "cpack.log") + " 2>&1";
  ASSERT_EQ(Shell(cmd), 0) << Read(dir / "cpack.log");
  fs::path deb;
  for (const auto& e : fs::directory_iterator(pkg))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty());
  ASSERT_EQ(Shell("dpkg-deb -f " + Quote(deb) + " Depends > " + Quote(dir / "depends.txt")), 0);
  const std::string depends = Read(dir / "depends.txt");
  // libcurl, libnotify, SDL_image and libcrypto are loaded on first use, so dpkg-shlibdeps
  // cannot find them.
  for (const char* p : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsqlite3-0", "fonts-comfortaa", "libcurl4",
                        "libnotify4", "libssl3"})
    EXPECT_NE(depends.find(p), std::string::npos) << p << " in " << depends;
  // Sound is mixed by the game on SDL's own output: SDL_mixer is no longer needed.
  EXPECT_EQ(depends.find("mixer"), std::string::npos) << depends;
  // Unpacked as dpkg would place it, under /usr.
  ASSERT_EQ(Shell("dpkg-deb -x " + Quote(deb) + " " + Quote(root)), 0);
  ExpectTree(root / "usr");
  ExpectPlays(root / "usr/bin/gemfall", root / "usr/share/gemfall");
}

}  // namespace
