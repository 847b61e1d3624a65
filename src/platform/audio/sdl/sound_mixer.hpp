// The game's mixer: effects on a fixed set of voices and one music track, summed into 16-bit
// stereo and clamped. It holds no lock of its own: the backend calls it with the output device
// locked, from the frame thread to change what sounds and from the device's thread to mix.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio/sdl/pcm.hpp"

namespace gf::audio {

class SoundMixer {
 public:
  static constexpr int kVoices = 24;
  static constexpr int kMaxVolume = 128;
  // Frames mixed in one pass; a device asking for more gets several.
  static constexpr int kBlock = 1024;

  // 0..1 to the mixer's volume steps.
  static int Volume(float gain);

  // Plays once on a free voice; with every voice busy the oldest sound gives way.
  void PlayEffect(std::shared_ptr<const Pcm> pcm);
  void StopEffects();
  void SetEffectsVolume(int volume) { effectsVolume_ = volume; }
  int effectsPlaying() const;

  // Replaces the track and starts it from its first frame.
  void PlayMusic(std::shared_ptr<const Pcm> pcm, bool loop);
  void StopMusic();
  void SetMusicVolume(int volume) { musicVolume_ = volume; }
  bool musicPlaying() const { return musicOn_; }

  // The next frames of everything sounding, as interleaved stereo, each source scaled by its
  // volume, and the sum clamped to 16 bits. Never allocates: what finishes is only marked so,
  // and let go by the frame thread.
  void Mix(int16_t* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const Pcm> pcm;
    uint32_t at = 0;
    bool on = false;
    uint64_t started = 0;
  };
  // Adds n frames of pcm from *at into acc_ at volume, advancing *at; false when it ran out.
  bool Add(const Pcm& pcm, uint32_t* at, int n, int volume, int offset);

  std::array<Voice, kVoices> voices_;
  uint64_t plays_ = 0;
  int effectsVolume_ = kMaxVolume, musicVolume_ = kMaxVolume;
  std::shared_ptr<const Pcm> music_;
  uint32_t musicAt_ = 0;
  bool musicOn_ = false, musicLoops_ = false;
  std::array<int32_t, 2 * kBlock> acc_{};
  std::array<int16_t, 2 * kBlock> scratch_{};
};

}  // namespace gf::audio
