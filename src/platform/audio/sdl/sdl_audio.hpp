// The SDL_mixer backend: a real output device, effects on mixer channels, music streamed.
#pragma once
#include "platform/audio/audio_system.hpp"

namespace gf::audio {

class SdlAudio : public AudioSystem {
 public:
  // Nothing (with the reason) when the audio subsystem or the device cannot open.
  static std::unique_ptr<SdlAudio> Open(std::string* error);
  ~SdlAudio() override;

  AudioKind kind() const override { return AudioKind::Sdl; }
  std::shared_ptr<AudioClip> LoadEffect(const std::string& path, std::string* error = nullptr) override;
  std::shared_ptr<AudioClip> LoadMusic(const std::string& path, std::string* error = nullptr) override;
  void PlayEffect(const AudioClip& clip) override;
  void SetEffectsGain(float gain) override;
  void PlayMusic(const AudioClip& clip, bool loop) override;
  void StopMusic() override;
  void SetMusicGain(float gain) override;
  bool musicPlaying() const override;
  int effectsPlaying() const override;

  static constexpr int kVoices = 24;

 private:
  SdlAudio() = default;
};

}  // namespace gf::audio
