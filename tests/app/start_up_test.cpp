// What the program loads before its first frame is on screen: the libraries only some moments
// of a session need (picture decoding, HTTP, digests and ciphers, desktop notices) wait for their
// first use, and sound needs none beyond SDL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_run.hpp"

namespace fs = std::filesystem;

namespace {

// Every library the dynamic loader opened in the game's own process, from the loader's trace
// (a file a process; other programs it starts, such as the checked build's symbolizer, have
// theirs).
std::string LoadedLibraries(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("ld.", 0) != 0) continue;
    std::string trace = Slurp(e.path());
    if (trace.find("needed by " GEMFALL_GAME " ") != std::string::npos) return trace;
  }
  return {};
}

}  // namespace

TEST_F(ProgramTest, LibrariesKeptForFirstUseStayUnloadedUntilThen) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool rasterises;  // the art cache is empty, so pictures are rasterised (SDL_image)
    bool sounds;      // the home screen's music has started by the end of the run
  };
  const Case cases[] = {
      {"the first frame, art not yet cached", {"--offscreen", "--scene", "HomeScene", "--frames", "1"}, true, false},
      {"the first frame, art cached", {"--offscreen", "--scene", "HomeScene", "--frames", "1"}, false, false},
      {"three frames", {"--offscreen", "--scene", "HomeScene", "--frames", "3"}, false, true},
  };
  // One art cache for the three runs: the first fills it.
  const fs::path cache = dir_ / "cache";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path trace = dir_ / c.name, heard = dir_ / (std::string(c.name) + ".raw");
    fs::create_directories(trace);
    Outcome o = Run(c.args, "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + heard.string() + "' XDG_CACHE_HOME='" +
                                cache.string() + "' LD_DEBUG=files LD_DEBUG_OUTPUT='" + (trace / "ld").string() + "'");
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string loaded = LoadedLibraries(trace);
    ASSERT_NE(loaded.find("file=libSDL2-2.0.so.0"), std::string::npos) << "no loader trace: " << loaded.substr(0, 500);
    EXPECT_EQ(loaded.find("file=libSDL2_image") != std::string::npos, c.rasterises);
    // The device opens with the first sound, after the first frame; the game mixes on SDL alone,
    // with none of a sound library's decoders and synthesisers.
    EXPECT_EQ(fs::exists(heard), c.sounds);
    for (const char* sound : {"file=libSDL2_mixer", "file=libfluidsynth", "file=libjack", "file=libmodplug",
                              "file=libinstpatch", "file=libopusfile", "file=libvorbisfile", "file=libreadline"})
      EXPECT_EQ(loaded.find(sound), std::string::npos) << sound;
    for (const char* later : {"file=libcrypto", "file=libssl", "file=libcurl", "file=libnotify"})
      EXPECT_EQ(loaded.find(later), std::string::npos) << later;
  }
}
