// What the effects player and the music player share: one source, clips by index (the
// generated ones when the scene gives none), the volume from the player's stored switch, and
// the class-level reference taken on waking and let go on destruction.
#pragma once
#include <memory>
#include <vector>

#include "engine/singleton.hpp"
#include "frontend/sound_clip_loader.hpp"
#include "platform/audio/audio_source.hpp"

// T gives kOutput, kClipNames, kLoadAs and kSwitchKey, and Current() and OwnClips() for its
// class-level reference and its clip list.
template <class T>
class ClipPlayer : public gf::PersistentSingleton<T> {
 public:
  using Clips = std::vector<std::shared_ptr<gf::audio::AudioClip>>;

  gf::audio::AudioSource audiosource{T::kOutput};

  // The generated clips, loaded on the current backend; a missing file leaves a null entry
  // (logged) so the other indices still match.
  static Clips LoadGeneratedClips() {
    return SoundClipLoader::Load(T::kClipNames.data(), T::kClipNames.size(), T::kLoadAs);
  }

 protected:
  void OnSingletonAwake() override {
    T::Current() = Self();
    if (Self()->OwnClips().empty()) Self()->OwnClips() = LoadGeneratedClips();
  }

  // After every object of the first scene is enabled, so a first launch has written its switches.
  void Start() override {
    if (this->isDuplicate()) return;
    audiosource.SetVolume(float(T::kSwitchKey.Get()));
  }

  void OnDestroy() override {
    if (T::Current() == Self()) {
      T::Current() = nullptr;
      OnLetGo();
    }
    gf::PersistentSingleton<T>::OnDestroy();
  }

  // The kept player is going away.
  virtual void OnLetGo() {}

  // The clip of an index; null for an index past the list or a clip that did not load.
  std::shared_ptr<gf::audio::AudioClip> ClipAt(size_t index) {
    Clips& clips = Self()->OwnClips();
    return index < clips.size() ? clips[index] : nullptr;
  }

 private:
  T* Self() { return static_cast<T*>(this); }
};
