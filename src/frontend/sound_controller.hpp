// SoundController: the process-wide player of the game's short effects, all on one effects source.
#pragma once
#include <memory>
#include <vector>

#include "engine/singleton.hpp"
#include "platform/audio/audio_source.hpp"

class SoundController : public gf::PersistentSingleton<SoundController> {
 public:
  static inline SoundController* Sound = nullptr;

  // Effect clips in index order (see SoundClipNames::kEffects). Left empty by the scene, the
  // generated clips are loaded when the controller takes over.
  std::vector<std::shared_ptr<gf::audio::AudioClip>> SoundClips;
  gf::audio::AudioSource audiosource{gf::audio::AudioSource::Output::Effects};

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

  // The generated effect clips, loaded on the current backend; a missing file leaves a null
  // entry (logged) so the other indices still match.
  static std::vector<std::shared_ptr<gf::audio::AudioClip>> LoadGeneratedClips();

 protected:
  void OnSingletonAwake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Play(size_t index);
};
