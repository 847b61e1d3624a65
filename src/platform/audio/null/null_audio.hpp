// The silent backend: plays nothing, but keeps what it was asked to play so it can be inspected.
#pragma once
#include <vector>

#include "platform/audio/audio_system.hpp"

namespace gf::audio {

class NullAudio : public AudioSystem {
 public:
  struct EffectPlay {
    std::string clip;
    float gain;  // the effects gain when it was played
  };

  AudioKind kind() const override { return AudioKind::Null; }
  // A clip whose file exists; nothing is decoded.
  std::shared_ptr<AudioClip> LoadEffect(const std::string& path, std::string* error = nullptr) override;
  std::shared_ptr<AudioClip> LoadMusic(const std::string& path, std::string* error = nullptr) override;
  void PlayEffect(const AudioClip& clip) override { effects_.push_back({clip.name(), effectsGain_}); }
  void SetEffectsGain(float gain) override { effectsGain_ = gain; }
  void PlayMusic(const AudioClip& clip, bool loop) override {
    music_ = clip.name();
    musicLoops_ = loop;
    musicPlaying_ = true;
    ++musicStarts_;
  }
  void StopMusic() override { musicPlaying_ = false; }
  void SetMusicGain(float gain) override { musicGain_ = gain; }
  bool musicPlaying() const override { return musicPlaying_; }
  int effectsPlaying() const override { return 0; }

  const std::vector<EffectPlay>& effectsPlayed() const { return effects_; }
  const std::string& music() const { return music_; }
  bool musicLoops() const { return musicLoops_; }
  int musicStarts() const { return musicStarts_; }
  float effectsGain() const { return effectsGain_; }
  float musicGain() const { return musicGain_; }
  void Forget() {
    effects_.clear();
    musicStarts_ = 0;
  }

 private:
  std::vector<EffectPlay> effects_;
  std::string music_;
  bool musicLoops_ = false, musicPlaying_ = false;
  int musicStarts_ = 0;
  float effectsGain_ = 1, musicGain_ = 1;
};

}  // namespace gf::audio
