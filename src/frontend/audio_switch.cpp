/*
 * Flips the stored music and sound switches and keeps the players' volumes and the two button
 * pictures in step with them. A click stores the flipped value, saves it, applies it to the player
 * and then repaints its button from the store, so the picture shows what was written. Start
 * repaints both buttons, and the music half of that also applies both volumes.
 */
#include "frontend/audio_switch.hpp"

#include "engine/engine.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "platform/settings/player_prefs.hpp"
#include "util/stored_keys.hpp"

namespace {

// The stored switch is the volume itself: 1 on, 0 off.
void ApplyMusicVolume(int v) {
  if (MusicController::Music) MusicController::Music->audiosource.SetVolume(float(v));
}
void ApplySoundVolume(int v) {
  if (SoundController::Sound) SoundController::Sound->audiosource.SetVolume(float(v));
}
// A stored value other than 1 counts as off and flips to 1, the same test that picks the pictures.
int Flipped(int v) { return v == 1 ? 0 : 1; }

}  // namespace

void ButtonActionController::Start() {
  ChangeButtonMusic();
  ChangeButtonBackgroundMusic();
}

void ButtonActionController::ChangeButtonMusic() {
  const int music = StoredKeys::Music.Get();
  musicPicture_ = buttonClickSprite[music == 1 ? 1 : 0];
  if (buttonMusicGame) buttonMusicGame(musicPicture_);
  ApplyMusicVolume(music);
  ApplySoundVolume(StoredKeys::Sound.Get());
}

void ButtonActionController::ChangeButtonBackgroundMusic() {
  // The sound pair follows the music pair in the array, so off is 2 and on is 3.
  soundPicture_ = buttonClickSprite[StoredKeys::Sound.Get() == 1 ? 3 : 2];
  if (buttonMusicBackground) buttonMusicBackground(soundPicture_);
}

void ButtonActionController::ButtonMusicClicked() {
  const int music = Flipped(StoredKeys::Music.Get());
  StoredKeys::Music.Set(music);
  gf::PlayerPrefs::Save();
  ApplyMusicVolume(music);
  ChangeButtonMusic();
}

void ButtonActionController::ButtonBackgroundMusicClicked() {
  const int sound = Flipped(StoredKeys::Sound.Get());
  StoredKeys::Sound.Set(sound);
  gf::PlayerPrefs::Save();
  ApplySoundVolume(sound);
  ChangeButtonBackgroundMusic();
}

void ButtonActionController::SendEmail() {
  if (supportMail) supportMail();
  else gf::Log::Warning("<color=yellow>support mail is not wired to this panel</color>");
}
