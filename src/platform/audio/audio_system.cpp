/*
 * Holds the one process-wide audio backend, created on first use unless one was installed, and the
 * start-up flag that delays opening the device.
 */
#include "platform/audio/audio_system.hpp"

#include "platform/audio/null/null_audio.hpp"
#include "platform/audio/sdl/sdl_audio.hpp"

namespace gf::audio {
namespace {
std::unique_ptr<AudioSystem>& Current() {
  static std::unique_ptr<AudioSystem> current;
  return current;
}
bool deviceHeld = false;
}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::Create(AudioKind kind, std::string* error) {
  if (kind == AudioKind::Null) return std::make_unique<NullAudio>();
  return SdlAudio::Open(error);
}

AudioSystem& AudioSystem::Get() {
  auto& cur = Current();
  if (!cur) cur = SdlAudio::OnFirstSound();
  return *cur;
}

void AudioSystem::HoldDevice() { deviceHeld = true; }

// The flag drops before the backend is told, so DeviceHeld already reads false there. It looks at
// Current, not Get, so releasing never creates a backend.
void AudioSystem::ReleaseDevice() {
  if (!deviceHeld) return;
  deviceHeld = false;
  if (Current()) Current()->DeviceReleased();
}

bool AudioSystem::DeviceHeld() { return deviceHeld; }

void AudioSystem::Install(std::unique_ptr<AudioSystem> system) { Current() = std::move(system); }
bool AudioSystem::Installed() { return Current() != nullptr; }

}  // namespace gf::audio
