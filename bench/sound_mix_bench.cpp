// One device pass of the game's mixer (1024 stereo frames, about 23 ms of sound): the looping
// menu track read from its file with a number of effects sounding over it. It runs on the audio
// device's thread with the device locked, so the frame thread waits at most this long for it.
#include <benchmark/benchmark.h>

#include <vector>

#include "frontend/sound_clips.hpp"
#include "platform/audio/sdl/pcm.hpp"
#include "platform/audio/sdl/sound_mixer.hpp"

namespace {

std::string Clip(std::string_view name) {
  return std::string(GEMFALL_GENERATED_DIR) + "/" + std::string(SoundClipNames::RelativePath(name));
}

void BM_MixOnePass(benchmark::State& state) {
  std::string why;
  auto music = gf::audio::StreamWav(Clip("BG_menu"), &why);
  auto effect = gf::audio::DecodeWav(Clip("Win"), &why);
  if (!music || !effect) {
    state.SkipWithError(why.c_str());
    return;
  }
  gf::audio::SoundMixer mixer;
  mixer.SetEffectsVolume(100);
  mixer.PlayMusic(music, true);
  std::vector<int16_t> out(2 * gf::audio::SoundMixer::kBlock);
  for (auto _ : state) {
    // Effects that ended are started again (a few assignments), so as many always sound.
    for (int i = mixer.effectsPlaying(); i < state.range(0); ++i) mixer.PlayEffect(effect);
    mixer.Mix(out.data(), gf::audio::SoundMixer::kBlock);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOnePass)->Arg(0)->Arg(4)->Arg(24);

}  // namespace
