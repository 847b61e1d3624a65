// MusicController: the process-wide player of one background track at a time on its own source.
#pragma once
#include <memory>
#include <vector>

#include "engine/singleton.hpp"
#include "platform/audio/audio_source.hpp"

class MusicController : public gf::PersistentSingleton<MusicController> {
 public:
  static inline MusicController* Music = nullptr;

  // Music clips in index order (see SoundClipNames::kMusic); generated ones when left empty.
  std::vector<std::shared_ptr<gf::audio::AudioClip>> MusicClips;
  // Loops by default; whether it does is the scene's choice.
  gf::audio::AudioSource audiosource{gf::audio::AudioSource::Output::Music};

  void BG_menu() { Play(0); }
  void BG_play() { Play(1); }
  void BG_Pause() { Play(2); }
  void TimUp() { Play(3); }

  void MusicON() { audiosource.SetMute(false); }
  void MusicOFF() { audiosource.SetMute(true); }

  static std::vector<std::shared_ptr<gf::audio::AudioClip>> LoadGeneratedClips();

 protected:
  void OnSingletonAwake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Play(size_t index);
};
