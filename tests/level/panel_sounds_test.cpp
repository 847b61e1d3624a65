// What the win, lose and pause panels play and do to the music, heard through the real effect
// and music players on the silent backend that remembers every play.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "level_fixture.hpp"
#include "platform/audio/null/null_audio.hpp"

using gf::PlayerPrefs;

namespace {

// Runs a level against a silent audio backend and checks the effect names, music track and music
// gain that the win, lose and pause panels leave behind. SetUp installs the backend before it
// creates the two players, and TearDown takes the world down before removing the backend. Each
// test walks a table of buttons. A case starts a fresh level through PlayLevel, opens a panel,
// checks the sound, presses one button and checks again.
class PanelSounds : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    auto null = std::make_unique<gf::audio::NullAudio>();
    // The audio system takes ownership in the next call, so this raw pointer is taken first. It is
    // only good until TearDown installs nullptr.
    audio = null.get();
    gf::audio::AudioSystem::Install(std::move(null));
    PlayerPrefs::SetInt("SOUND", 1);
    PlayerPrefs::SetInt("MUSIC", 1);
    auto* players = gf::GameObject::Create("Audio");  // kept across scene loads
    players->AddComponent<SoundController>();
    players->AddComponent<MusicController>();
    Frames(1);
    ASSERT_NE(SoundController::Sound, nullptr);
    ASSERT_NE(MusicController::Music, nullptr);
  }
  std::vector<std::string> Effects() const {
    std::vector<std::string> out;
    for (const auto& e : audio->effectsPlayed()) out.push_back(e.clip);
    return out;
  }
  // Plays a level with the in-level music on, then forgets what was heard so far.
  void PlayLevel(int mode) {
    Play(mode, 5, 60);
    // Starts the play track explicitly so that a panel has something to silence or replace. Forget
    // comes last, so the counts and effect lists in the tests cover only what the panel did.
    MusicController::Music->BG_play();
    audio->Forget();
  }

  void TearDown() override {
    LevelScene::TearDown();  // the players go with the world
    gf::audio::AudioSystem::Install(nullptr);
  }

  gf::audio::NullAudio* audio = nullptr;
};

using Clicks = std::vector<std::string>;

// Next and Restart are heard as two ClickSound plays after the fanfare, Home as one. The lists are
// compared whole, so an extra, missing or reordered effect fails the case.
TEST_F(PanelSounds, WinPanelFanfaresOverSilencedMusicAndEachButtonClicksItBack) {
  struct Case {
    const char* button;
    std::function<void(WinUI*)> press;
    Clicks heard;
  } cases[] = {
      {"next", [](WinUI* w) { w->ClickedNextBtn(); }, {"PassSound", "ClickSound", "ClickSound"}},
      {"restart", [](WinUI* w) { w->ClickedRestartBtn(); }, {"PassSound", "ClickSound", "ClickSound"}},
      {"home", [](WinUI* w) { w->ClickedHomeBtn(); }, {"PassSound", "ClickSound"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    PlayLevel(1);
    // The baseline: without it, the zero gain after Win could be left over from an earlier case.
    EXPECT_EQ(audio->musicGain(), 1.f);
    menu->Win();
    auto* win = PanelOf<WinUI>("WinUI");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(Effects(), Clicks{"PassSound"});
    EXPECT_EQ(audio->musicGain(), 0.f);
    c.press(win);
    EXPECT_EQ(Effects(), c.heard);
    EXPECT_EQ(audio->musicGain(), 1.f) << "the stored music setting again";
    // Lets the scene change asked for by the button go through before the next case starts its own
    // level.
    Frames(1);
  }
}

TEST_F(PanelSounds, LosePanelPlaysTheFailSoundOverSilencedMusicInBothModes) {
  struct Case {
    const char* what;
    int mode;
    std::function<void(LoseUI*)> press;
  } cases[] = {
      {"arcade restart", 1, [](LoseUI* l) { l->ClickedRestartBtn(); }},
      {"arcade home", 1, [](LoseUI* l) { l->ClickedHomeBtn(); }},
      {"classic restart", 0, [](LoseUI* l) { l->ClickedRestartBtn(); }},
      {"classic home", 0, [](LoseUI* l) { l->ClickedHomeBtn(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayLevel(c.mode);
    menu->OpenLose();
    auto* lose = PanelOf<LoseUI>("LoseUI");
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(Effects(), Clicks{"FailSound"});
    EXPECT_EQ(audio->musicGain(), 0.f);
    c.press(lose);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Effects(), (Clicks{"FailSound", "ClickSound"}));
    EXPECT_EQ(audio->musicGain(), 1.f);
    Frames(1);
  }
}

// Pausing swaps the track, where the win and lose panels turn the gain to 0. Restart and Home are
// checked before another frame runs, so the pause track is still the current one there.
TEST_F(PanelSounds, PausePanelSwitchesToThePauseMusicAndResumeBringsThePlayMusicBack) {
  struct Case {
    const char* button;
    std::function<void(PauseUI*)> press;
    const char* musicAfter;
  } cases[] = {
      {"resume", [](PauseUI* p) { p->ClickedResumeBtn(); }, "BG_play"},
      {"restart", [](PauseUI* p) { p->ClickedRestartBtn(); }, "BG_Pause"},
      {"home", [](PauseUI* p) { p->ClickedHomeBtn(); }, "BG_Pause"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    PlayLevel(1);
    menu->OpenPause();
    auto* pause = PanelOf<PauseUI>("PauseUI");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(audio->music(), "BG_Pause");
    // Counted since PlayLevel forgot the earlier start: opening the panel starts one track, not
    // two.
    EXPECT_EQ(audio->musicStarts(), 1);
    EXPECT_TRUE(Effects().empty());
    c.press(pause);
    EXPECT_EQ(Effects(), Clicks{"ClickSound"});
    EXPECT_EQ(audio->music(), c.musicAfter);
    Frames(1);
  }
}

}  // namespace
