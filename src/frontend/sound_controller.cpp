/*
 * Publishes the controller through Sound, fills an empty clip list and takes the volume from the
 * stored Sound value; Play ignores an index with no clip.
 */
#include "frontend/sound_controller.hpp"

#include "frontend/sound_clip_loader.hpp"
#include "frontend/sound_clips.hpp"
#include "util/stored_keys.hpp"

std::vector<std::shared_ptr<gf::audio::AudioClip>> SoundController::LoadGeneratedClips() {
  return SoundClipLoader::Load(SoundClipNames::kEffects.data(), SoundClipNames::kEffects.size(),
                               SoundClipLoader::As::Effect);
}

void SoundController::OnSingletonAwake() {
  Sound = this;
  if (SoundClips.empty()) SoundClips = LoadGeneratedClips();
}

// After every object of the first scene is enabled, so a first launch has written its switches.
void SoundController::Start() {
  if (isDuplicate()) return;
  audiosource.SetVolume(float(StoredKeys::Sound.Get()));
}

void SoundController::OnDestroy() {
  // A duplicate being destroyed leaves the pointer alone, so callers can still reach the
  // controller in use.
  if (Sound == this) Sound = nullptr;
  PersistentSingleton::OnDestroy();
}

void SoundController::Play(size_t index) {
  if (index < SoundClips.size() && SoundClips[index]) audiosource.PlayOneShot(*SoundClips[index]);
}
