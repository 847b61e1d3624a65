#include "frontend/audio_switch.hpp"

#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "platform/settings/player_prefs.hpp"

namespace {

// The stored switch is the volume itself: 1 on, 0 off.
void ApplyMusicVolume(int v) {
  if (MusicController::Music) MusicController::Music->audiosource.SetVolume(float(v));
}
void ApplySoundVolume(int v) {
  if (SoundController::Sound) SoundController::Sound->audiosource.SetVolume(float(v));
}
int Flipped(int v) { return v == 1 ? 0 : 1; }

}  // namespace

void ButtonActionController::Start() {
  ChangeButtonMusic();
  ChangeButtonBackgroundMusic();
}

void ButtonActionController::ChangeButtonMusic() {
  const int music = gf::PlayerPrefs::GetInt("MUSIC");
  musicPicture_ = buttonClickSprite[music == 1 ? 1 : 0];
  if (buttonMusicGame) buttonMusicGame(musicPicture_);
  ApplyMusicVolume(music);
  ApplySoundVolume(gf::PlayerPrefs::GetInt("SOUND"));
}

void ButtonActionController::ChangeButtonBackgroundMusic() {
  soundPicture_ = buttonClickSprite[gf::PlayerPrefs::GetInt("SOUND") == 1 ? 3 : 2];
  if (buttonMusicBackground) buttonMusicBackground(soundPicture_);
}

void ButtonActionController::ButtonMusicClicked() {
  const int music = Flipped(gf::PlayerPrefs::GetInt("MUSIC"));
  gf::PlayerPrefs::SetInt("MUSIC", music);
  gf::PlayerPrefs::Save();
  ApplyMusicVolume(music);
  ChangeButtonMusic();
}

void ButtonActionController::ButtonBackgroundMusicClicked() {
  const int sound = Flipped(gf::PlayerPrefs::GetInt("SOUND"));
  gf::PlayerPrefs::SetInt("SOUND", sound);
  gf::PlayerPrefs::Save();
  ApplySoundVolume(sound);
  ChangeButtonBackgroundMusic();
}

void ButtonActionController::SendEmail() {
  if (supportMail) supportMail();
  else gf::Log::Warning("<color=yellow>support mail is not wired to this panel</color>");
}
