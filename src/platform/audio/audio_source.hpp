// An audio source as the game sees one: a clip, a volume, a mute switch and a loop flag, on
// either the effects output or the music output of the backend.
#pragma once
#include <memory>

#include "platform/audio/audio_system.hpp"

namespace gf::audio {

class AudioSource {
 public:
  enum class Output { Effects, Music };
  explicit AudioSource(Output output) : output_(output) {}

  Output output() const { return output_; }

  // 0..1; mute silences without losing the volume. Both take effect on what is sounding.
  float volume() const { return volume_; }
  void SetVolume(float v);
  bool mute() const { return mute_; }
  void SetMute(bool m);
  // What reaches the output: 0 when muted.
  float gain() const { return mute_ ? 0.0f : volume_; }

  std::shared_ptr<AudioClip> clip;
  bool loop = true;  // music only

  // Effects: plays the clip once; earlier one-shots keep sounding.
  void PlayOneShot(const AudioClip& c);
  // Music: starts the current clip from the beginning.
  void Play();
  void Stop();
  bool isPlaying() const;

  // Uses this backend instead of the process-wide one (tests).
  void SetSystem(AudioSystem* system) { system_ = system; }

 private:
  AudioSystem& System() const { return system_ ? *system_ : AudioSystem::Get(); }
  void ApplyGain();

  Output output_;
  float volume_ = 1;
  bool mute_ = false;
  AudioSystem* system_ = nullptr;
};

}  // namespace gf::audio
