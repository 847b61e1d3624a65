#include "platform/audio/audio_source.hpp"

#include <algorithm>

namespace gf::audio {

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  ApplyGain();
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  ApplyGain();
}

void AudioSource::ApplyGain() {
  if (output_ == Output::Effects) System().SetEffectsGain(gain());
  else System().SetMusicGain(gain());
}

void AudioSource::PlayOneShot(const AudioClip& c) {
  // The output is shared, so make sure it carries this source's gain before the play.
  System().SetEffectsGain(gain());
  System().PlayEffect(c);
}

void AudioSource::Play() {
  if (!clip) return;
  System().SetMusicGain(gain());
  System().PlayMusic(*clip, loop);
}

void AudioSource::Stop() {
  if (output_ == Output::Music) System().StopMusic();
}

bool AudioSource::isPlaying() const {
  return output_ == Output::Music ? System().musicPlaying() : System().effectsPlaying() > 0;
}

}  // namespace gf::audio
