// MusicController: the process-wide player of one background track at a time on its own source.
#pragma once
#include <memory>
#include <vector>

#include "frontend/clip_player.hpp"
#include "frontend/sound_clips.hpp"
#include "util/stored_keys.hpp"

// The music source loops by default; whether it does is the scene's choice.
class MusicController : public ClipPlayer<MusicController> {
 public:
  static inline MusicController* Music = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { Music = nullptr; }

  // Music clips in index order (see SoundClipNames::kMusic); generated ones when left empty.
  Clips MusicClips;

  void BG_menu() { Play(0); }
  void BG_play() { Play(1); }
  void BG_Pause() { Play(2); }
  void TimUp() { Play(3); }

  void MusicON() { audiosource.SetMute(false); }
  void MusicOFF() { audiosource.SetMute(true); }

 protected:
  // The track stops with the player that plays it.
  void OnLetGo() override { audiosource.Stop(); }

 private:
  friend ClipPlayer;
  static constexpr auto kOutput = gf::audio::AudioSource::Output::Music;
  static constexpr const auto& kClipNames = SoundClipNames::kMusic;
  static constexpr auto kLoadAs = SoundClipLoader::As::Music;
  static constexpr StoredKeys::IntKey kSwitchKey = StoredKeys::Music;
  static MusicController*& Current() { return Music; }
  Clips& OwnClips() { return MusicClips; }

  // Sets the track and starts it from the beginning.
  void Play(size_t index) {
    auto clip = ClipAt(index);
    if (!clip) return;
    audiosource.clip = std::move(clip);
    audiosource.Play();
  }
};
