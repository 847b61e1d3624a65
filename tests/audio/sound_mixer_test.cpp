// The game's mixer on clips made in memory, against outputs worked out by hand, and the reading
// of WAV files into what it plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "audio/wav_file.hpp"
#include "platform/audio/sdl/pcm.hpp"
#include "platform/audio/sdl/sound_mixer.hpp"
#include "support/test_dir.hpp"

namespace fs = std::filesystem;
using gf::audio::DecodeWav;
using gf::audio::kOutputRate;
using gf::audio::Pcm;
using gf::audio::SoundMixer;
using gf::audio::StreamWav;

namespace {

std::shared_ptr<const Pcm> Mono(std::vector<int16_t> s) { return std::make_shared<const Pcm>(1, std::move(s)); }

std::vector<int16_t> Mix(SoundMixer& m, int frames) {
  std::vector<int16_t> out(size_t(2 * frames), -1);
  m.Mix(out.data(), frames);
  return out;
}

TEST(SoundMixer, OverlappingEffectsAndMusicSumAtTheirVolumes) {
  struct Case {
    const char* name;
    int effectsVolume, musicVolume;
    std::vector<int16_t> expected;  // mono frames, heard on both sides
  };
  // Effects {1000, -2001, 3000} and {30000, 30000} start together over the looping track
  // {10, 20, 30}. A step scales by volume/128, rounding toward zero; the sum clamps.
  const Case cases[] = {
      {"full volume", 128, 128, {31010, 28019, 3030, 10, 20, 30}},
      {"effects at half", 64, 128, {15510, 14020, 1530, 10, 20, 30}},
      {"music at half, effects off", 0, 64, {5, 10, 15, 5, 10, 15}},
      {"both off", 0, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMixer m;
    m.SetEffectsVolume(c.effectsVolume);
    m.SetMusicVolume(c.musicVolume);
    m.PlayMusic(Mono({10, 20, 30}), true);
    m.PlayEffect(Mono({1000, -2001, 3000}));
    m.PlayEffect(Mono({30000, 30000}));
    EXPECT_EQ(m.effectsPlaying(), 2);
    EXPECT_EQ(Mix(m, 6), gf::test::Stereo(1, c.expected));
    EXPECT_EQ(m.effectsPlaying(), 0);
    EXPECT_TRUE(m.musicPlaying());
  }
}

TEST(SoundMixer, LoudOverlapsClampInsteadOfWrappingAround) {
  SoundMixer m;
  m.PlayMusic(std::make_shared<const Pcm>(2, std::vector<int16_t>{32767, -32768, 20000, -20000}), false);
  for (int i = 0; i < 3; ++i) m.PlayEffect(std::make_shared<const Pcm>(2, std::vector<int16_t>{20000, -20000, 5000, 5000}));
  // Left: 32767 + 60000, 20000 + 15000; right: -32768 - 60000, -20000 + 15000. Then silence.
  EXPECT_EQ(Mix(m, 3), (std::vector<int16_t>{32767, -32768, 32767, -5000, 0, 0}));
  EXPECT_FALSE(m.musicPlaying());  // played once, to its end
}

// Over many passes and across the mixer's own blocks, a looping track runs on from its last
// frame into its first with nothing lost or doubled; one played once ends and leaves silence.
TEST(SoundMixer, MusicLoopsWithoutASeamAndStops) {
  std::vector<int16_t> ramp(777);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(int(i) * 40 - 15000);
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    SoundMixer m;
    m.PlayMusic(Mono(ramp), loop);
    std::vector<int16_t> heard;
    for (int frames : {1, 500, SoundMixer::kBlock + 300, 2 * SoundMixer::kBlock + 1, 3}) {
      auto part = Mix(m, frames);
      heard.insert(heard.end(), part.begin(), part.end());
    }
    for (size_t f = 0; f < heard.size() / 2; ++f) {
      const int16_t want = loop || f < ramp.size() ? ramp[f % ramp.size()] : 0;
      ASSERT_EQ(heard[2 * f], want) << "frame " << f;
      ASSERT_EQ(heard[2 * f + 1], want) << "frame " << f;
    }
    EXPECT_EQ(m.musicPlaying(), loop);
  }
  // Stopped, or replaced, a track is silent from the next frame; a new one starts at its first.
  SoundMixer m;
  m.PlayMusic(Mono(ramp), true);
  Mix(m, 10);
  m.PlayMusic(Mono({7, 8}), true);
  EXPECT_EQ(Mix(m, 3), gf::test::Stereo(1, {7, 8, 7}));
  m.StopMusic();
  EXPECT_FALSE(m.musicPlaying());
  EXPECT_EQ(Mix(m, 2), gf::test::Stereo(1, {0, 0}));
}

TEST(SoundMixer, WithEveryVoiceBusyTheOldestSoundGivesWay) {
  SoundMixer m;
  m.PlayEffect(Mono(std::vector<int16_t>(10, 1000)));
  for (int i = 1; i < SoundMixer::kVoices; ++i) m.PlayEffect(Mono(std::vector<int16_t>(10, 1)));
  EXPECT_EQ(m.effectsPlaying(), SoundMixer::kVoices);
  m.PlayEffect(Mono(std::vector<int16_t>(10, 5)));
  EXPECT_EQ(m.effectsPlaying(), SoundMixer::kVoices);
  EXPECT_EQ(Mix(m, 1), gf::test::Stereo(1, {SoundMixer::kVoices - 1 + 5}));
  m.StopEffects();
  EXPECT_EQ(Mix(m, 1), gf::test::Stereo(1, {0}));
}

class PcmFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = gf::test::OwnTestDir("gemfall_pcm_");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Music is read from its file as it plays; what it reads is what decoding the file whole gives.
// Other rates are converted when decoded, and files that lie about their size play what they hold.
TEST_F(PcmFiles, StreamedAndDecodedWavsHoldTheSameFrames) {
  const std::vector<int16_t> stereo = {100, -100, 200, -200, 300, -300, 400, -400};
  struct Case {
    const char* name;
    int channels, rate;
    std::vector<int16_t> samples;
    int64_t claimed;  // -1: the true size
    uint32_t frames;
  };
  const Case cases[] = {
      {"mono", 1, kOutputRate, {1, 2, 3, 4, 5}, -1, 5},
      {"stereo", 2, kOutputRate, stereo, -1, 4},
      {"data chunk claims more than the file holds", 1, kOutputRate, {1, 2, 3}, 1000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir_ / "clip.wav";
    gf::test::WriteWav(p, c.channels, c.rate, c.samples, c.claimed);
    std::string why;
    auto streamed = StreamWav(p.string(), &why);
    ASSERT_TRUE(streamed) << why;
    EXPECT_EQ(streamed->channels(), c.channels);
    EXPECT_EQ(streamed->frames(), c.frames);
    if (c.claimed >= 0) continue;
    auto decoded = DecodeWav(p.string(), &why);
    ASSERT_TRUE(decoded) << why;
    std::vector<int16_t> scratch(c.samples.size());
    uint32_t got = 0;
    const int16_t* s = streamed->Frames(1, 100, scratch.data(), &got);
    ASSERT_EQ(got, c.frames - 1);
    EXPECT_EQ(std::vector<int16_t>(s, s + got * c.channels),
              std::vector<int16_t>(c.samples.begin() + c.channels, c.samples.end()));
    uint32_t gotDecoded = 0;
    const int16_t* d = decoded->Frames(0, 100, nullptr, &gotDecoded);
    ASSERT_EQ(gotDecoded, c.frames);
    EXPECT_EQ(std::vector<int16_t>(d, d + gotDecoded * c.channels), c.samples);
  }
  // Another rate is converted to the output's as the file is decoded whole.
  gf::test::WriteWav(dir_ / "slow.wav", 1, kOutputRate / 2, std::vector<int16_t>(100, 1000));
  std::string why;
  auto slow = StreamWav((dir_ / "slow.wav").string(), &why);
  ASSERT_TRUE(slow) << why;
  EXPECT_NEAR(double(slow->frames()), 200.0, 2.0);

  for (const std::string& junk : {std::string(), std::string("RIFF\x10\0\0\0WAVEjunk", 16)}) {
    std::ofstream(dir_ / "bad.wav", std::ios::binary) << junk;
    EXPECT_EQ(StreamWav((dir_ / "bad.wav").string(), &why), nullptr);
    EXPECT_NE(why.find("bad.wav"), std::string::npos) << why;
  }
}

// A track whose file is cut short while it plays ends there, silently, instead of looping on
// nothing or reading past its end.
TEST_F(PcmFiles, MusicWhoseFileShrinksWhilePlayingEnds) {
  std::vector<int16_t> samples(3000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(1 + i);
  const fs::path p = dir_ / "track.wav";
  gf::test::WriteWav(p, 1, kOutputRate, samples);
  std::string why;
  auto track = StreamWav(p.string(), &why);
  ASSERT_TRUE(track) << why;
  SoundMixer m;
  m.PlayMusic(track, true);
  auto first = Mix(m, 1000);
  EXPECT_EQ(first[2 * 999], 1000);
  fs::resize_file(p, 44 + 2 * 1500);  // the header and 1500 frames are left
  auto rest = Mix(m, 1000);
  EXPECT_EQ(rest[2 * 499], 1500);
  EXPECT_EQ(rest[2 * 500], 0);
  EXPECT_FALSE(m.musicPlaying());
}

}  // namespace
