/*
 * Publishes the controller through Music, fills an empty clip list and takes the volume from the
 * stored Music value; Play then swaps the source's clip by index.
 */
#include "frontend/music_controller.hpp"

#include "frontend/sound_clip_loader.hpp"
#include "frontend/sound_clips.hpp"
#include "util/stored_keys.hpp"

std::vector<std::shared_ptr<gf::audio::AudioClip>> MusicController::LoadGeneratedClips() {
  return SoundClipLoader::Load(SoundClipNames::kMusic.data(), SoundClipNames::kMusic.size(),
                               SoundClipLoader::As::Music);
}

void MusicController::OnSingletonAwake() {
  Music = this;
  if (MusicClips.empty()) MusicClips = LoadGeneratedClips();
}

void MusicController::Start() {
  if (isDuplicate()) return;
  audiosource.SetVolume(float(StoredKeys::Music.Get()));
}

void MusicController::OnDestroy() {
  // A duplicate being destroyed must neither clear the pointer nor stop the track of the
  // controller still in use.
  if (Music == this) {
    Music = nullptr;
    audiosource.Stop();
  }
  PersistentSingleton::OnDestroy();
}

void MusicController::Play(size_t index) {
  if (index >= MusicClips.size() || !MusicClips[index]) return;
  audiosource.clip = MusicClips[index];
  audiosource.Play();
}
