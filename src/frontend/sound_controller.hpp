// SoundController: the process-wide player of the game's short effects, all on one effects source.
#pragma once
#include <memory>
#include <vector>

#include "frontend/clip_player.hpp"
#include "frontend/sound_clips.hpp"
#include "util/stored_keys.hpp"

class SoundController : public ClipPlayer<SoundController> {
 public:
  static inline SoundController* Sound = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { Sound = nullptr; }

  // Effect clips in index order (see SoundClipNames::kEffects). Left empty by the scene, the
  // generated clips are loaded when the controller takes over.
  Clips SoundClips;

  void ClearSound() { Play(0); }
  void BombSound() { Play(1); }
  void blitzSound() { Play(2); }
  void ElecSound() { Play(3); }
  void UnswapSound() { Play(4); }
  void IceSound() { Play(5); }
  void LockSound() { Play(6); }
  void ClickSound() { Play(7); }
  void PassSound() { Play(8); }
  void FailSound() { Play(9); }
  void NoMoreSound() { Play(10); }
  void wrongAnswer() { Play(11); }
  void correctCode() { Play(12); }
  void SpinningSound() { Play(13); }
  void ChangePrice() { Play(14); }
  void CallBackSuccess() { Play(15); }
  void ButtonMove() { Play(16); }
  void TimeBonus() { Play(17); }
  void StarMove() { Play(18); }
  void Bravo12() { Play(19); }
  void Bravo3() { Play(20); }
  void Moveui() { Play(21); }
  void CameraSound() { Play(22); }
  void BlingSound() { Play(23); }
  void EffectSound() { Play(24); }
  void Win() { Play(25); }

  // By clip index (the order of SoundClipNames::kEffects), for callers that name effects.
  void PlayEffect(size_t index) { Play(index); }

  void SoundON() { audiosource.SetMute(false); }
  void SoundOFF() { audiosource.SetMute(true); }

 private:
  friend ClipPlayer;
  static constexpr auto kOutput = gf::audio::AudioSource::Output::Effects;
  static constexpr const auto& kClipNames = SoundClipNames::kEffects;
  static constexpr auto kLoadAs = SoundClipLoader::As::Effect;
  static constexpr StoredKeys::IntKey kSwitchKey = StoredKeys::Sound;
  static SoundController*& Current() { return Sound; }
  Clips& OwnClips() { return SoundClips; }

  // Overlapping plays are allowed: each is a one-shot on the shared source.
  void Play(size_t index) {
    if (auto clip = ClipAt(index)) audiosource.PlayOneShot(*clip);
  }
};
