// The SDL_mixer backend on SDL's file-writing output, so what the player would hear is on disk,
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

// The game's own backend opens its device with the first sound. Without a device, or without
// the mixer library, that first sound says why on stderr and the game plays on silently.
TEST_F(SdlAudioTest, WithNoDeviceOrNoMixerTheGamePlaysOnSilently) {
  struct Case {
    const char* name;
    const char* driver;
    const char* mixer;  // "" for the real one
    const char* said;
  };
  for (const Case& c : {Case{"no device", "no-such-device", "", "[warning] audio: no sound device"},
                        Case{"no mixer", "disk", "libgemfall-no-such-mixer.so.0",
                             "[error] audio: could not load libgemfall-no-such-mixer.so.0"}}) {
    SCOPED_TRACE(c.name);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    std::string why;
    if (!*c.mixer) {
      EXPECT_EQ(AudioSystem::Create(AudioKind::Sdl, &why), nullptr);
      EXPECT_FALSE(why.empty());
    }
    AudioSystem::Install(SdlAudio::OnFirstSound(c.mixer));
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

}  // namespace
