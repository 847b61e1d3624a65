/*
 * Forwards the level's requests to the static flags and live instances of the board, touch, sound
 * and music classes, so callers need none of their headers. Calls that go through an instance do
 * nothing while it is absent; the flag setters take effect regardless.
 */
#include "level/level_links.hpp"

#include "board/board_types.hpp"
#include "board/editor_match.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/star_fx.hpp"
#include "board/touch.hpp"
#include "frontend/music_controller.hpp"
#include "frontend/sound_controller.hpp"
#include "platform/system/system_services.hpp"

namespace LevelLinks {

void SetInputLock(bool down) { EditorMatch::down = down; }

void SetTouchPaused(bool paused) { Touch::isPause = paused; }

bool TouchPaused() { return Touch::isPause; }

void StartClassicLevelUp() {
  // Set before the jewels are destroyed, so the cells they leave are not refilled.
  JewelSpawn::spawnStart = false;
  Touch::supportTimeRp = 5;
  // Every jewel on the board goes, and scores as usual.
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y)
      if (Jewel* j = JewelSpawn::At(x, y)) j->Destroying();
}

void ClickPause() {
  if (Touch::Instance) Touch::Instance->ClickedPause();
}

void ClickSwap() {
  if (Touch::Instance) Touch::Instance->ClickedSwap();
}

void SetSwapPriceLabel(gf::TextCaption* label) {
  // Without a Touch instance the label is dropped, not remembered, so this must be called once one
  // exists.
  if (Touch::Instance) Touch::Instance->_swapPricetxt = label;
}

void ShowStars(int n) { vfxController::ShowStarOfThisLevel(n); }

void PlaySfx(Sfx s) {
  SoundController* sound = SoundController::Sound;
  if (!sound) return;  // no audio in this run
  switch (s) {
    case Sfx::Click: sound->ClickSound(); break;
    case Sfx::Pass: sound->PassSound(); break;
    case Sfx::Fail: sound->FailSound(); break;
    case Sfx::TimeBonus: sound->TimeBonus(); break;
    case Sfx::Bling: sound->BlingSound(); break;
    case Sfx::Success: sound->CallBackSuccess(); break;
  }
}

void SetMusicVolume(float v) {
  // The volume is not kept either when there is no music controller to receive it.
  if (MusicController::Music) MusicController::Music->audiosource.SetVolume(v);
}

void PlayMusic(Track t) {
  MusicController* music = MusicController::Music;
  if (!music) return;
  if (t == Track::Play) music->BG_play();
  if (t == Track::Pause) music->BG_Pause();
}

void OpenUrl(const std::string& url) {
  if (url.empty()) return;
  gf::System::Get().OpenURL(url);
}

}  // namespace LevelLinks
