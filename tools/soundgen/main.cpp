// soundgen OUTDIR: writes every effect and music clip of the game as WAV files into OUTDIR.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "frontend/sound_clips.hpp"
#include "sounds.hpp"

int main(int argc, char** argv) {
  // Exit codes: 2 for wrong usage, 1 for a run stopped by an exception, 0 otherwise.
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  // With ec, a file system error does not throw here; a directory that could not be made shows up
  // at the first write.
  std::filesystem::create_directories(out, ec);
  try {
    auto write = [&](std::string_view name, const soundgen::Buffer& b) {
      const std::string path = (out / (std::string(name) + ".wav")).string();
      // Throwing ends the run at the first failed clip; files already written stay.
      if (!soundgen::WriteWav(path, b)) throw std::runtime_error("cannot write " + path);
    };
    for (auto name : SoundClipNames::kEffects) write(name, soundgen::MakeEffect(std::string(name)));
    for (auto name : SoundClipNames::kMusic) write(name, soundgen::MakeMusic(std::string(name)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
