#include "platform/audio/sdl/sound_mixer.hpp"

#include <algorithm>
#include <cstring>

namespace gf::audio {

int SoundMixer::Volume(float gain) { return int(std::clamp(gain, 0.0f, 1.0f) * kMaxVolume + 0.5f); }

void SoundMixer::PlayEffect(std::shared_ptr<const Pcm> pcm) {
  if (!pcm || pcm->frames() == 0) return;
  Voice* v = &voices_[0];
  for (Voice& candidate : voices_) {
    if (!candidate.on) {
      v = &candidate;
      break;
    }
    if (candidate.started < v->started) v = &candidate;
  }
  v->pcm = std::move(pcm);
  v->at = 0;
  v->on = true;
  v->started = ++plays_;
}

void SoundMixer::StopEffects() {
  for (Voice& v : voices_) v = Voice{};
}

int SoundMixer::effectsPlaying() const {
  return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.on; }));
}

void SoundMixer::PlayMusic(std::shared_ptr<const Pcm> pcm, bool loop) {
  music_ = std::move(pcm);
  musicAt_ = 0;
  musicLoops_ = loop;
  musicOn_ = music_ && music_->frames() > 0;
}

void SoundMixer::StopMusic() {
  music_.reset();
  musicOn_ = false;
}

bool SoundMixer::Add(const Pcm& pcm, uint32_t* at, int n, int volume, int offset) {
  int32_t* acc = acc_.data() + 2 * offset;
  while (n > 0) {
    uint32_t got = 0;
    const int16_t* s = pcm.Frames(*at, uint32_t(n), scratch_.data(), &got);
    if (got == 0) return false;
    // Integer steps, rounding toward zero as SDL's own mixing does, so full volume is exact.
    if (pcm.channels() == 1) {
      for (uint32_t i = 0; i < got; ++i) {
        const int32_t v = int32_t(s[i]) * volume / kMaxVolume;
        acc[2 * i] += v;
        acc[2 * i + 1] += v;
      }
    } else {
      for (uint32_t i = 0; i < 2 * got; ++i) acc[i] += int32_t(s[i]) * volume / kMaxVolume;
    }
    acc += 2 * got;
    *at += got;
    n -= int(got);
  }
  return true;
}

void SoundMixer::Mix(int16_t* out, int frames) {
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kBlock);
    std::fill_n(acc_.begin(), 2 * n, 0);
    // A looping track runs on from its last frame into its first within the pass, so the seam
    // is as smooth as the track itself.
    for (int filled = 0; musicOn_ && filled < n;) {
      const uint32_t before = musicAt_;
      const int want = std::min<int>(n - filled, int(music_->frames() - std::min(musicAt_, music_->frames())));
      if (want > 0 && Add(*music_, &musicAt_, want, musicVolume_, filled)) {
        filled += want;
        continue;
      }
      filled += int(musicAt_ - before);
      if (musicLoops_ && musicAt_ >= music_->frames()) musicAt_ = 0;
      else musicOn_ = false;  // the end of a track played once, or a file that no longer reads
    }
    for (Voice& v : voices_) {
      if (!v.on) continue;
      const int left = int(std::min<uint32_t>(uint32_t(n), v.pcm->frames() - v.at));
      if (!Add(*v.pcm, &v.at, left, effectsVolume_, 0) || v.at >= v.pcm->frames()) v.on = false;
    }
    int16_t* o = out + 2 * done;
    for (int i = 0; i < 2 * n; ++i) o[i] = int16_t(std::clamp(acc_[i], -32768, 32767));
    done += n;
  }
}

}  // namespace gf::audio
