// The SDL_mixer backend: a real output device, effects on mixer channels, music streamed.
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_system.hpp"

namespace gf::audio {

struct MixerLibrary;
class MusicClip;

class SdlAudio : public AudioSystem {
 public:
  // Opens the device now: nothing (with the reason) when SDL_mixer, the audio subsystem or the
  // device cannot start.
  static std::unique_ptr<SdlAudio> Open(std::string* error);
  // Opens the device, and loads SDL_mixer, with the first sound instead: a start that makes no
  // sound pays for neither. When they cannot start, that first sound says why once on stderr
  // and the game plays on silently. mixer names the library to load (tests name a missing one).
  static std::unique_ptr<SdlAudio> OnFirstSound(const std::string& mixer = "");
  ~SdlAudio() override;

  AudioKind kind() const override { return AudioKind::Sdl; }
  // Both judge the file by its header; the body is decoded when the clip first plays.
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

  static constexpr int kVoices = 24;

 protected:
  void DeviceReleased() override;

 private:
  enum class State { Closed, Open, Failed };
  explicit SdlAudio(std::string mixer) : mixerName_(std::move(mixer)) {}
  // Opens the device when it is closed; false (with the reason) when it cannot.
  bool OpenDevice(std::string* error);
  // For a sound about to play: opens the device, or logs once why it cannot.
  bool Ready();
  void StartMusic(const MusicClip& clip, bool loop);

  std::string mixerName_;
  const MixerLibrary* mix_ = nullptr;
  State state_ = State::Closed;
  float effectsGain_ = 1, musicGain_ = 1;
  // Music asked for while the device is held back: it starts when the hold ends.
  std::weak_ptr<const MusicClip> waitingMusic_;
  bool waitingLoop_ = true;
};

}  // namespace gf::audio
