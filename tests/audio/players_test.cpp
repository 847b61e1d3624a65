// The effect and music players and the audio switches, on the silent backend that remembers
// what it was asked to play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/engine.hpp"
#include "frontend/audio_switch.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_clips.hpp"
#include "frontend/sound_controller.hpp"
#include "platform/audio/null/null_audio.hpp"
#include "platform/settings/player_prefs.hpp"
#include "support/game_state.hpp"

namespace fs = std::filesystem;
using gf::PlayerPrefs;

namespace {

// Runs the effect player, the music player and the settings panel against a silent backend, then
// reads back which clips were asked for, at what gain and how often. Each test begins with reset
// game state and an empty preferences file of its own. Tests store the MUSIC and SOUND switches
// first and make the players afterwards, because the players' starting volumes follow from the
// stored values. The players are reached through their static pointers, so a test that needs new
// ones clears the world first.
class PlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    auto null = std::make_unique<gf::audio::NullAudio>();
    // Taken before the move below, which leaves the local pointer empty.
    audio_ = null.get();
    gf::audio::AudioSystem::Install(std::move(null));
    // The process id keeps test processes running side by side out of each other's settings.
    dir_ = fs::temp_directory_path() / ("gemfall-players-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    ASSERT_TRUE(PlayerPrefs::Open((dir_ / "settings.db").string()));
  }
  void TearDown() override {
    gf::test::ResetGameState();
    fs::remove_all(dir_);
  }
  // The two players on one kept object, as the first scene makes them, started by one frame.
  void MakePlayers() {
    auto* go = gf::GameObject::Create("Audio");
    go->AddComponent<SoundController>();
    go->AddComponent<MusicController>();
    Frames(1);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(1.0 / 60);
  }

  // Not owned: the installed backend belongs to AudioSystem.
  gf::audio::NullAudio* audio_ = nullptr;
  fs::path dir_;
};

TEST_F(PlayersTest, EachEffectPlaysItsOwnClip) {
  // An absent switch reads as off, so without this each play would be recorded at gain 0 and fail
  // the gain check.
  PlayerPrefs::SetInt("SOUND", 1);
  MakePlayers();
  using Op = void (SoundController::*)();
  const std::pair<Op, const char*> ops[] = {
      {&SoundController::ClearSound, "ClearSound"},       {&SoundController::BombSound, "BombSound"},
      {&SoundController::blitzSound, "blitzSound"},       {&SoundController::ElecSound, "ElecSound"},
      {&SoundController::UnswapSound, "UnswapSound"},     {&SoundController::IceSound, "IceSound"},
      {&SoundController::LockSound, "LockSound"},         {&SoundController::ClickSound, "ClickSound"},
      {&SoundController::PassSound, "PassSound"},         {&SoundController::FailSound, "FailSound"},
      {&SoundController::NoMoreSound, "NoMoreSound"},     {&SoundController::wrongAnswer, "wrongAnswer"},
      {&SoundController::correctCode, "correctCode"},     {&SoundController::SpinningSound, "SpinningSound"},
      {&SoundController::ChangePrice, "ChangePrice"},     {&SoundController::CallBackSuccess, "CallBackSuccess"},
      {&SoundController::ButtonMove, "ButtonMove"},       {&SoundController::TimeBonus, "TimeBonus"},
      {&SoundController::StarMove, "StarMove"},           {&SoundController::Bravo12, "Bravo12"},
      {&SoundController::Bravo3, "Bravo3"},               {&SoundController::Moveui, "Moveui"},
      {&SoundController::CameraSound, "CameraSound"},     {&SoundController::BlingSound, "BlingSound"},
      {&SoundController::EffectSound, "EffectSound"},     {&SoundController::Win, "Win"},
  };
  ASSERT_NE(SoundController::Sound, nullptr);
  ASSERT_EQ(SoundController::Sound->SoundClips.size(), SoundClipNames::kEffects.size());
  // Each method runs once, and its play must be the newest record, so a method wired to another's
  // clip fails under its own name.
  for (auto [op, clip] : ops) {
    (SoundController::Sound->*op)();
    ASSERT_FALSE(audio_->effectsPlayed().empty());
    EXPECT_EQ(audio_->effectsPlayed().back().clip, clip);
    EXPECT_EQ(audio_->effectsPlayed().back().gain, 1.0f) << clip;
  }
  EXPECT_EQ(audio_->effectsPlayed().size(), std::size(ops));  // one play each, none swallowed
}

TEST_F(PlayersTest, EachTrackReplacesTheLastAndStartsOver) {
  PlayerPrefs::SetInt("MUSIC", 1);
  MakePlayers();
  auto* m = MusicController::Music;
  ASSERT_NE(m, nullptr);
  using Op = void (MusicController::*)();
  // BG_play appears twice with other tracks between, so going back to an earlier track must count
  // as a new start.
  const std::pair<Op, const char*> ops[] = {{&MusicController::BG_menu, "BG_menu"},
                                            {&MusicController::BG_play, "BG_play"},
                                            {&MusicController::BG_Pause, "BG_Pause"},
                                            {&MusicController::TimUp, "TimUp"},
                                            {&MusicController::BG_play, "BG_play"}};
  // Counting from zero also shows that making the players starts no track by itself; the five
  // calls below bring it to 5.
  int starts = 0;
  for (auto [op, clip] : ops) {
    (m->*op)();
    EXPECT_EQ(audio_->music(), clip);
    EXPECT_EQ(audio_->musicStarts(), ++starts) << clip;
    EXPECT_TRUE(audio_->musicLoops());
    EXPECT_EQ(m->audiosource.clip->name(), clip);
  }
  // Playing the same track again restarts it.
  m->BG_play();
  EXPECT_EQ(audio_->musicStarts(), ++starts);
  // A scene may ask for a track that plays once.
  m->audiosource.loop = false;
  m->TimUp();
  EXPECT_FALSE(audio_->musicLoops());
}

TEST_F(PlayersTest, StoredSwitchesSetTheVolumesAndMuteKeepsThem) {
  struct Case {
    const char* name;
    int music, sound;  // -1: key absent
    float musicGain, soundGain;
  };
  const Case cases[] = {
      {"both on", 1, 1, 1, 1},
      {"sound off, music on", 1, 0, 1, 0},
      {"music off", 0, 1, 0, 1},
      {"never stored reads as off", -1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old players must go first, since a second pair would be dropped in favour of the first
    // and keep the previous case's volumes.
    gf::World::Get().Clear();
    // Without this the "never stored" case would still find the keys of the case before it.
    PlayerPrefs::DeleteAll();
    audio_->Forget();
    if (c.music >= 0) PlayerPrefs::SetInt("MUSIC", c.music);
    if (c.sound >= 0) PlayerPrefs::SetInt("SOUND", c.sound);
    MakePlayers();
    MusicController::Music->BG_menu();
    SoundController::Sound->ClickSound();
    EXPECT_EQ(audio_->musicGain(), c.musicGain);
    EXPECT_EQ(audio_->effectsPlayed().back().gain, c.soundGain);  // played, at volume 0 when off
    EXPECT_TRUE(audio_->musicPlaying());
  }

  // Mute silences at once and unmute brings back the volume, not full volume.
  gf::World::Get().Clear();
  PlayerPrefs::SetInt("MUSIC", 1);
  PlayerPrefs::SetInt("SOUND", 1);
  MakePlayers();
  auto* s = SoundController::Sound;
  auto* m = MusicController::Music;
  m->BG_play();
  m->MusicOFF();
  EXPECT_EQ(audio_->musicGain(), 0.0f);
  s->SoundOFF();
  // A muted effect is still handed to the backend, so there is a new record to read, with gain 0.
  s->BombSound();
  EXPECT_EQ(audio_->effectsPlayed().back().gain, 0.0f);
  s->SoundON();
  s->BombSound();
  EXPECT_EQ(audio_->effectsPlayed().back().gain, 1.0f);
  // The volume changes while muted, so unmuting must give 0; a MusicON that simply set full volume
  // would fail here.
  m->audiosource.SetVolume(0);
  m->MusicON();
  EXPECT_EQ(audio_->musicGain(), 0.0f);
  m->audiosource.SetVolume(1);
  EXPECT_EQ(audio_->musicGain(), 1.0f);
}

TEST_F(PlayersTest, ALaterSceneKeepsTheFirstPlayersAndDropsItsCopies) {
  PlayerPrefs::SetInt("SOUND", 1);
  // Both scenes build the same pair of players, so loading the second one brings in rivals to the
  // kept ones.
  gf::World::Get().RegisterScene("HomeScene", [] {
    auto* go = gf::GameObject::Create("Audio");
    go->AddComponent<SoundController>();
    go->AddComponent<MusicController>();
  });
  gf::World::Get().RegisterScene("PlayScene", [] {
    auto* go = gf::GameObject::Create("Audio");
    go->AddComponent<SoundController>();
    go->AddComponent<MusicController>();
  });
  gf::World::Get().LoadSceneNow("HomeScene");
  Frames(2);
  SoundController* first = SoundController::Sound;
  MusicController* firstMusic = MusicController::Music;
  ASSERT_NE(first, nullptr);
  first->SoundOFF();  // state that a replacement would lose
  MusicController::Music->BG_menu();

  gf::World::Get().LoadScene("PlayScene");
  // These frames let the requested load and the removal of the copies happen before anything is
  // checked.
  Frames(3);
  EXPECT_EQ(SoundController::Sound, first);
  EXPECT_EQ(MusicController::Music, firstMusic);
  EXPECT_EQ(SoundController::Instance, first);
  int players = 0;
  // The list can hold empty entries and objects already destroyed, and neither counts as a
  // surviving player.
  for (auto& obj : gf::World::Get().objects())
    if (obj && !obj->destroyed() && obj->GetComponent<SoundController>()) ++players;
  EXPECT_EQ(players, 1);
  EXPECT_TRUE(first->audiosource.mute());
  EXPECT_EQ(audio_->music(), "BG_menu");  // the copy did not interrupt the track
  first->ClearSound();
  EXPECT_EQ(audio_->effectsPlayed().back().clip, "ClearSound");
}

TEST_F(PlayersTest, SwitchPanelFlipsStoresAndShowsEachSwitch) {
  struct Case {
    const char* name;
    int before;  // -1: absent
    int after;
  };
  // "0 when it was 1, else 1"
  const Case cases[] = {{"on", 1, 0}, {"off", 0, 1}, {"absent", -1, 1}, {"odd value", 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gf::World::Get().Clear();
    PlayerPrefs::DeleteAll();
    if (c.before >= 0) {
      PlayerPrefs::SetInt("MUSIC", c.before);
      PlayerPrefs::SetInt("SOUND", c.before);
    }
    MakePlayers();
    auto* panel = gf::GameObject::Create("Settings")->AddComponent<ButtonActionController>();
    std::string musicImage, soundImage;
    // The callback names do not match the switches: buttonMusicGame gets the MUSIC picture and
    // buttonMusicBackground the SOUND one. Both lambdas refer to strings local to this pass, so
    // the world must be cleared before another frame runs after it.
    panel->buttonMusicGame = [&](const std::string& p) { musicImage = p; };
    panel->buttonMusicBackground = [&](const std::string& p) { soundImage = p; };
    // The callbacks are set before this first frame, which is when the panel shows its starting
    // pictures.
    Frames(1);
    const auto& pics = panel->buttonClickSprite;
    // Pictures 0 and 1 are music off and on, 2 and 3 sound off and on. Only a stored 1 counts as
    // on, so the odd value 5 shows picture 0.
    EXPECT_EQ(musicImage, pics[c.before == 1 ? 1 : 0]);
    EXPECT_EQ(soundImage, pics[c.before == 1 ? 3 : 2]);

    panel->ButtonMusicClicked();
    // No case stores -9, so a key that was never written cannot pass for an off switch.
    EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", -9), c.after);
    EXPECT_EQ(musicImage, pics[c.after == 1 ? 1 : 0]);
    // No frame runs after the click, so the new volume has to reach the backend at once.
    EXPECT_EQ(audio_->musicGain(), float(c.after));
    panel->ButtonBackgroundMusicClicked();
    EXPECT_EQ(PlayerPrefs::GetInt("SOUND", -9), c.after);
    EXPECT_EQ(soundImage, pics[c.after == 1 ? 3 : 2]);
    SoundController::Sound->ClickSound();
    EXPECT_EQ(audio_->effectsPlayed().back().gain, float(c.after));

    // Pressed twice, each switch comes back to where it was, picture and all.
    panel->ButtonMusicClicked();
    panel->ButtonBackgroundMusicClicked();
    // Two presses restore on or off, not the raw value: 5 goes to 1 and then to 0, and an absent
    // key also ends at 0.
    const int back = c.before == 1 ? 1 : 0;
    EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", -9), back);
    EXPECT_EQ(musicImage, pics[back]);
    EXPECT_EQ(soundImage, pics[back + 2]);
  }
  // The switches are written to the file, not only remembered (the last case ended on off).
  ASSERT_EQ(PlayerPrefs::GetInt("MUSIC", -9), 0);
  // Clearing removes the players too, so this new panel must flip 0 to 1 with no player and no
  // callbacks to tell.
  gf::World::Get().Clear();
  gf::GameObject::Create("Settings")->AddComponent<ButtonActionController>()->ButtonMusicClicked();
  // Copied before closing, so the same file can be opened again and the value read back from it.
  const std::string path = PlayerPrefs::Path();
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC", -9), 1);
}

TEST_F(PlayersTest, SoundOffEffectsAreSilentWhileMusicPlaysOn) {
  PlayerPrefs::SetInt("MUSIC", 1);
  PlayerPrefs::SetInt("SOUND", 0);
  MakePlayers();
  auto* panel = gf::GameObject::Create("Settings")->AddComponent<ButtonActionController>();
  Frames(1);
  MusicController::Music->BG_play();
  SoundController::Sound->ClearSound();
  SoundController::Sound->BombSound();
  // Both effects are still recorded although the switch is off; silence comes from their gain, not
  // from skipping the play.
  EXPECT_EQ(audio_->effectsPlayed().size(), 2u);
  for (const auto& p : audio_->effectsPlayed()) EXPECT_EQ(p.gain, 0.0f);
  EXPECT_EQ(audio_->musicGain(), 1.0f);
  EXPECT_TRUE(audio_->musicPlaying());
  // With sound off and music on, the panel must pick picture 2 for sound and picture 1 for music.
  EXPECT_EQ(panel->soundPicture(), panel->buttonClickSprite[2]);
  EXPECT_EQ(panel->musicPicture(), panel->buttonClickSprite[1]);
}

}  // namespace
