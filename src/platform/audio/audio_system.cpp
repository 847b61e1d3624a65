#include "platform/audio/audio_system.hpp"

#include <cstdio>

#include "platform/audio/null/null_audio.hpp"
#include "platform/audio/sdl/sdl_audio.hpp"

namespace gf::audio {
namespace {
std::unique_ptr<AudioSystem>& Current() {
  static std::unique_ptr<AudioSystem> current;
  return current;
}
}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::Create(AudioKind kind, std::string* error) {
  if (kind == AudioKind::Null) return std::make_unique<NullAudio>();
  return SdlAudio::Open(error);
}

AudioSystem& AudioSystem::Get() {
  auto& cur = Current();
  if (!cur) {
    std::string why;
    cur = Create(AudioKind::Sdl, &why);
    if (!cur) {
      // A machine without sound still plays the game, silently.
      std::fprintf(stderr, "[warning] audio: no sound device (%s); playing silently\n", why.c_str());
      cur = std::make_unique<NullAudio>();
    }
  }
  return *cur;
}

void AudioSystem::Install(std::unique_ptr<AudioSystem> system) { Current() = std::move(system); }
bool AudioSystem::Installed() { return Current() != nullptr; }

}  // namespace gf::audio
