// The SDL backend and the game's mixer on SDL's file-writing output, so what the player would hear is on disk,
// and the silent fallback when no device opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/engine.hpp"
#include "frontend/sound_clips.hpp"
#include "frontend/sound_controller.hpp"
#include "platform/audio/audio_system.hpp"
#include "audio/wav_file.hpp"
#include "platform/audio/sdl/sdl_audio.hpp"

namespace fs = std::filesystem;
using namespace gf::audio;

namespace {

std::string Clip(std::string_view name) {
  return (fs::path(GEMFALL_GENERATED_DIR) / SoundClipNames::RelativePath(name)).string();
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = fs::temp_directory_path() / ("gemfall-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    fs::remove(out_);
  }
  // Peak of the 16-bit samples the device wrote.
  int WrittenPeak() const {
    std::ifstream in(out_, std::ios::binary);
    std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    int peak = 0;
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
      const int16_t s = int16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8);
      peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
  }
  static void Wait(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }
  // The interleaved stereo samples the device wrote.
  std::vector<int16_t> Written() const {
    std::ifstream in(out_, std::ios::binary);
    std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> s(b.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(uint8_t(b[2 * i]) | uint8_t(b[2 * i + 1]) << 8);
    return s;
  }
  // Waits, without racing the clock, for what the device's thread does: false after a minute.
  template <class Done>
  static bool Until(Done done) {
    for (int i = 0; i < 12000 && !done(); ++i) Wait(0.005);
    return done();
  }
  fs::path out_;
};

TEST_F(SdlAudioTest, OverlappingEffectsReachTheOutputAndMuteSilencesThem) {
  struct Case {
    const char* name;
    float gain;
    bool audible;
  };
  for (const Case& c : {Case{"full volume", 1.0f, true}, Case{"volume 0", 0.0f, false}}) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto audio = SdlAudio::Open(&why);
    ASSERT_TRUE(audio) << why;
    auto bomb = audio->LoadEffect(Clip("BombSound"), &why);
    auto click = audio->LoadEffect(Clip("ClickSound"), &why);
    ASSERT_TRUE(bomb && click) << why;
    EXPECT_EQ(bomb->name(), "BombSound");
    audio->SetEffectsGain(c.gain);
    audio->PlayEffect(*bomb);
    audio->PlayEffect(*bomb);
    audio->PlayEffect(*click);
    EXPECT_EQ(audio->effectsPlaying(), 3);  // one-shots overlap, none cuts another
    Wait(0.3);
    audio.reset();  // closes the device and its file
    if (c.audible) EXPECT_GT(WrittenPeak(), 3000);
    else EXPECT_EQ(WrittenPeak(), 0);
  }
}

TEST_F(SdlAudioTest, MusicPlaysUntilStoppedAndReplacesTheLastTrack) {
  std::string why;
  auto audio = SdlAudio::Open(&why);
  ASSERT_TRUE(audio) << why;
  auto menu = audio->LoadMusic(Clip("BG_menu"), &why);
  auto pause = audio->LoadMusic(Clip("BG_Pause"), &why);
  ASSERT_TRUE(menu && pause) << why;
  audio->SetMusicGain(1);
  audio->PlayMusic(*menu, true);
  EXPECT_TRUE(audio->musicPlaying());
  audio->PlayMusic(*pause, true);
  EXPECT_TRUE(audio->musicPlaying());
  Wait(0.2);
  audio->StopMusic();
  EXPECT_FALSE(audio->musicPlaying());
  audio.reset();
  EXPECT_GT(WrittenPeak(), 1000);
}

TEST_F(SdlAudioTest, UnreadableClipsAreRefusedWithAReason) {
  std::string why;
  auto audio = SdlAudio::Open(&why);
  ASSERT_TRUE(audio) << why;
  const fs::path junk = out_.string() + ".wav";
  std::ofstream(junk) << "not a sound at all";
  for (const std::string& path : {std::string("/nonexistent/ClearSound.wav"), junk.string()}) {
    SCOPED_TRACE(path);
    why.clear();
    EXPECT_EQ(audio->LoadEffect(path, &why), nullptr);
    EXPECT_FALSE(why.empty());
    why.clear();
    EXPECT_EQ(audio->LoadMusic(path, &why), nullptr);
    EXPECT_FALSE(why.empty());
  }
  fs::remove(junk);
}

// Effects decode when first played: one whose header is a sound's but whose body is not loads,
// then plays nothing, every time, and leaves the other effects sounding.
TEST_F(SdlAudioTest, AnEffectThatFailsToDecodeWhenPlayedStaysSilent) {
  std::string why;
  auto audio = SdlAudio::Open(&why);
  ASSERT_TRUE(audio) << why;
  const fs::path broken = out_.string() + ".wav";
  const std::string header("RIFF\x10\0\0\0WAVE", 12);
  std::ofstream(broken, std::ios::binary) << header << "junk that is no chunk";
  auto bad = audio->LoadEffect(broken.string(), &why);
  auto bomb = audio->LoadEffect(Clip("BombSound"), &why);
  ASSERT_TRUE(bad && bomb) << why;
  audio->SetEffectsGain(1);
  for (int i = 0; i < 2; ++i) {
    audio->PlayEffect(*bad);
    EXPECT_EQ(audio->effectsPlaying(), i);
    audio->PlayEffect(*bomb);
  }
  EXPECT_EQ(audio->effectsPlaying(), 2);
  Wait(0.2);
  audio.reset();
  EXPECT_GT(WrittenPeak(), 1000);
  fs::remove(broken);
}

// The game's own backend opens its device with the first sound. Without a device that first
// sound says why on stderr and the game plays on silently.
TEST_F(SdlAudioTest, WithNoDeviceTheGamePlaysOnSilently) {
  struct Case {
    const char* name;
    const char* driver;
    const char* file;  // where the disk driver would write
    const char* said;
  };
  for (const Case& c : {Case{"no such driver", "no-such-device", "", "[warning] audio: no sound device"},
                        Case{"a device that cannot open", "disk", "/nonexistent/gemfall/out.raw",
                             "[warning] audio: no sound device"}}) {
    SCOPED_TRACE(c.name);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (*c.file) setenv("SDL_DISKAUDIOFILE", c.file, 1);
    std::string why;
    EXPECT_EQ(AudioSystem::Create(AudioKind::Sdl, &why), nullptr);
    EXPECT_FALSE(why.empty());
    AudioSystem::Install(SdlAudio::OnFirstSound());
    gf::World::Get().Clear();
    auto* go = gf::GameObject::Create("Audio");
    auto* sound = go->AddComponent<SoundController>();
    gf::World::Get().RunFrame(1.0 / 60);
    EXPECT_EQ(sound->SoundClips.size(), SoundClipNames::kEffects.size());
    for (const auto& clip : sound->SoundClips) EXPECT_NE(clip, nullptr);
    ::testing::internal::CaptureStderr();
    sound->ClearSound();
    sound->BombSound();
    auto music = AudioSystem::Get().LoadMusic(Clip("BG_menu"), &why);
    ASSERT_TRUE(music) << why;
    AudioSystem::Get().PlayMusic(*music, true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("playing silently"), std::string::npos) << said;
    EXPECT_EQ(said.find("playing silently", said.find("playing silently") + 1), std::string::npos)
        << "said more than once: " << said;
    EXPECT_EQ(AudioSystem::Get().effectsPlaying(), 0);
    EXPECT_FALSE(AudioSystem::Get().musicPlaying());
    sound->SoundOFF();
    gf::World::Get().Clear();
    AudioSystem::Install(nullptr);
  }
  EXPECT_FALSE(fs::exists(out_));  // nothing ever reached an output
}

// Until the first sound the device stays closed: a start that plays nothing opens nothing. Music
// asked for while the device is held back waits, counting as playing, and starts on release;
// an effect opens the device at once, held or not.
TEST_F(SdlAudioTest, TheDeviceOpensWithTheFirstSoundAndHeldMusicStartsOnRelease) {
  std::string why;
  {
    auto silent = SdlAudio::OnFirstSound();
    auto menu = silent->LoadMusic(Clip("BG_menu"), &why);
    auto click = silent->LoadEffect(Clip("ClickSound"), &why);
    ASSERT_TRUE(menu && click) << why;
    silent->SetMusicGain(1);
    silent->SetEffectsGain(0.5f);
    EXPECT_FALSE(silent->deviceOpen());
  }
  EXPECT_FALSE(fs::exists(out_));

  for (bool effectFirst : {false, true}) {
    SCOPED_TRACE(effectFirst ? "an effect while held" : "music while held");
    auto audio = SdlAudio::OnFirstSound();
    auto menu = audio->LoadMusic(Clip("BG_menu"), &why);
    auto bomb = audio->LoadEffect(Clip("BombSound"), &why);
    ASSERT_TRUE(menu && bomb) << why;
    audio->SetMusicGain(1);
    audio->SetEffectsGain(1);
    AudioSystem::HoldDevice();
    audio->PlayMusic(*menu, true);
    EXPECT_TRUE(audio->musicPlaying());
    if (effectFirst) {
      audio->PlayEffect(*bomb);
      EXPECT_TRUE(audio->deviceOpen());
      EXPECT_EQ(audio->effectsPlaying(), 1);
    } else {
      EXPECT_FALSE(audio->deviceOpen());
      EXPECT_FALSE(fs::exists(out_));
    }
    // The hold ends on the process-wide backend: this one stands in for it.
    AudioSystem::Install(std::move(audio));
    AudioSystem::ReleaseDevice();
    auto& released = static_cast<SdlAudio&>(AudioSystem::Get());
    EXPECT_TRUE(released.deviceOpen());
    EXPECT_TRUE(released.musicPlaying());
    Wait(0.2);
    AudioSystem::Install(nullptr);
    EXPECT_GT(WrittenPeak(), 1000);
    fs::remove(out_);
  }

  // Stopped while held, the music never starts, and the device stays closed.
  auto audio = SdlAudio::OnFirstSound();
  auto menu = audio->LoadMusic(Clip("BG_menu"), &why);
  ASSERT_TRUE(menu) << why;
  AudioSystem::HoldDevice();
  audio->PlayMusic(*menu, true);
  audio->StopMusic();
  EXPECT_FALSE(audio->musicPlaying());
  AudioSystem::Install(std::move(audio));
  AudioSystem::ReleaseDevice();
  EXPECT_FALSE(static_cast<SdlAudio&>(AudioSystem::Get()).deviceOpen());
  AudioSystem::Install(nullptr);
  EXPECT_FALSE(fs::exists(out_));
}

// What reaches the device is the exact mix: a test track looping under a test effect at half
// volume, sample for sample, wherever in the device's passes each of them started.
TEST_F(SdlAudioTest, TheDeviceWritesTheExactMixOfMusicAndEffects) {
  std::vector<int16_t> track(700), effect(2500);
  for (size_t i = 0; i < track.size(); ++i) track[i] = int16_t(3000 + int(i % 100) * 37 - int(i / 100) * 400);
  for (size_t i = 0; i < effect.size(); ++i) effect[i] = int16_t(i % 2 ? -7001 : 6001 + int(i));
  const fs::path trackFile = out_.string() + ".track.wav", effectFile = out_.string() + ".effect.wav";
  gf::test::WriteWav(trackFile, 1, 44100, track);
  gf::test::WriteWav(effectFile, 1, 44100, effect);
  std::string why;
  auto audio = SdlAudio::Open(&why);
  ASSERT_TRUE(audio) << why;
  auto music = audio->LoadMusic(trackFile.string(), &why);
  auto fx = audio->LoadEffect(effectFile.string(), &why);
  ASSERT_TRUE(music && fx) << why;
  audio->SetMusicGain(1);
  audio->SetEffectsGain(0.5f);
  audio->PlayMusic(*music, true);
  audio->PlayEffect(*fx);
  ASSERT_TRUE(Until([&] { return audio->effectsPlaying() == 0; }));
  EXPECT_TRUE(audio->musicPlaying());
  // The track loops on after the effect: a few more passes reach the file.
  std::error_code ec;
  ASSERT_TRUE(Until([&] { return fs::file_size(out_, ec) > 4 * (10000 + effect.size() + 2 * track.size()); }));
  audio.reset();
  fs::remove(trackFile);
  fs::remove(effectFile);

  const std::vector<int16_t> heard = Written();
  const size_t frames = heard.size() / 2;
  size_t m = 0;  // the track's first frame: nothing sounds before it
  while (m < frames && heard[2 * m] == 0) ++m;
  auto trackAt = [&](size_t f) { return f < m ? 0 : int(track[(f - m) % track.size()]); };
  size_t e = m;  // the effect's first frame: the first that is not the track alone
  while (e < frames && heard[2 * e] == trackAt(e)) ++e;
  ASSERT_LT(e + effect.size() + 2 * track.size(), frames) << "the device wrote too little";
  for (size_t f = 0; f < frames; ++f) {
    const int fxAt = f >= e && f - e < effect.size() ? effect[f - e] * 64 / 128 : 0;
    const int want = trackAt(f) + fxAt;
    ASSERT_EQ(heard[2 * f], want) << "frame " << f << " (track from " << m << ", effect from " << e << ")";
    ASSERT_EQ(heard[2 * f + 1], want) << "frame " << f;
  }
}

// A device lost mid-game (here the disk it writes to is full) is noticed with the next sound,
// said once, and opened again; the track goes on, and the game never stops for it.
TEST_F(SdlAudioTest, ALostDeviceIsOpenedAgainWithTheNextSound) {
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  std::string why;
  auto audio = SdlAudio::Open(&why);
  ASSERT_TRUE(audio) << why;
  auto menu = audio->LoadMusic(Clip("BG_menu"), &why);
  auto bomb = audio->LoadEffect(Clip("BombSound"), &why);
  ASSERT_TRUE(menu && bomb) << why;
  audio->SetMusicGain(1);
  audio->SetEffectsGain(1);
  audio->PlayMusic(*menu, true);
  audio->PlayEffect(*bomb);
  ASSERT_TRUE(Until([&] { return !audio->musicPlaying(); })) << "the full disk never stopped the device";
  EXPECT_EQ(audio->effectsPlaying(), 0);

  setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
  ::testing::internal::CaptureStderr();
  audio->PlayEffect(*bomb);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("[warning] audio: the sound device was lost"), std::string::npos) << said;
  EXPECT_TRUE(audio->deviceOpen());
  EXPECT_TRUE(audio->musicPlaying());
  EXPECT_EQ(audio->effectsPlaying(), 1);
  ASSERT_TRUE(Until([&] { return audio->effectsPlaying() == 0; }));
  audio.reset();
  EXPECT_GT(WrittenPeak(), 3000);
}

}  // namespace
