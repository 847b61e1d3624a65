/*
 * Stands in for real sound by handing out clips that carry only a name and a path, for effects and
 * music alike.
 */
#include "platform/audio/null/null_audio.hpp"

#include <filesystem>

namespace gf::audio {
namespace {

class NullClip : public AudioClip {
 public:
  NullClip(std::string name, std::string path) : AudioClip(std::move(name), std::move(path)) {}
};

std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error) {
  // The error_code overload reports a bad path as false instead of throwing; directories are
  // refused too. "sounds/ClearSound.wav" gives the name "ClearSound".
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = "no sound file " + path;
    return nullptr;
  }
  return std::make_shared<NullClip>(std::filesystem::path(path).stem().string(), path);
}

}  // namespace

std::shared_ptr<AudioClip> NullAudio::LoadEffect(const std::string& path, std::string* error) { return Load(path, error); }
std::shared_ptr<AudioClip> NullAudio::LoadMusic(const std::string& path, std::string* error) { return Load(path, error); }

}  // namespace gf::audio
