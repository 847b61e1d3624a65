// The SDL backend: a real output device fed by the game's own mixer, effects decoded into
// memory, music read from its file as it plays.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_system.hpp"
#include "platform/audio/sdl/sound_mixer.hpp"

namespace gf::audio {

class MusicClip;

class SdlAudio : public AudioSystem {
 public:
  // Opens the device now: nothing (with the reason) when the audio subsystem or the device
  // cannot start.
  static std::unique_ptr<SdlAudio> Open(std::string* error);
  // Opens the device with the first sound instead: a start that makes no sound does not pay for
  // it. When it cannot start, that first sound says why once on stderr and the game plays on
  // silently.
  static std::unique_ptr<SdlAudio> OnFirstSound();
  ~SdlAudio() override;

  AudioKind kind() const override { return AudioKind::Sdl; }
  // Both judge the file by its header; the body is read when the clip first plays.
  std::shared_ptr<AudioClip> LoadEffect(const std::string& path, std::string* error = nullptr) override;
  std::shared_ptr<AudioClip> LoadMusic(const std::string& path, std::string* error = nullptr) override;
  void PlayEffect(const AudioClip& clip) override;
  void SetEffectsGain(float gain) override;
  void PlayMusic(const AudioClip& clip, bool loop) override;
  void StopMusic() override;
  void SetMusicGain(float gain) override;
  bool musicPlaying() const override;
  int effectsPlaying() const override;

  // Whether the output device is open now.
  bool deviceOpen() const { return state_ == State::Open; }

  static constexpr int kVoices = SoundMixer::kVoices;

 protected:
  void DeviceReleased() override;

 private:
  enum class State { Closed, Open, Failed };
  SdlAudio() = default;
  // Opens the device when it is closed; false (with the reason) when it cannot.
  bool OpenDevice(std::string* error);
  void CloseDevice();
  // The device stopped under the game (unplugged, its server gone).
  bool Lost() const;
  // For a sound about to play: opens the device (again, when it was lost), or logs once why it
  // cannot.
  bool Ready();
  void StartMusic(const MusicClip& clip, bool loop);
  static void Feed(void* self, uint8_t* stream, int len);

  uint32_t device_ = 0;
  State state_ = State::Closed;
  // Touched by the device's thread while it is open: changed only with the device locked.
  SoundMixer mixer_;
  // Music asked for while the device is held back: it starts when the hold ends.
  std::weak_ptr<const MusicClip> waitingMusic_;
  bool waitingLoop_ = true;
};

}  // namespace gf::audio
