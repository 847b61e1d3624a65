#include "level/level_links.hpp"

#include "board/board_sound.hpp"
#include "platform/system/system_services.hpp"

// The board's and the audio players' headers arrive as those parts are built; until then the
// matching calls have nothing to reach.
#if __has_include("board/editor_match.hpp")
#include "board/editor_match.hpp"
#define GF_HAS_EDITOR_MATCH 1
#endif
#if __has_include("board/touch.hpp")
#include "board/touch.hpp"
#define GF_HAS_TOUCH 1
#endif
#if __has_include("frontend/music_controller.hpp")
#include "frontend/music_controller.hpp"
#define GF_HAS_MUSIC 1
#endif

namespace LevelLinks {

void SetInputLock(bool down) {
#ifdef GF_HAS_EDITOR_MATCH
  EditorMatch::down = down;
#else
  (void)down;
#endif
}

void SetTouchPaused(bool paused) {
#ifdef GF_HAS_TOUCH
  Touch::isPause = paused;
#else
  (void)paused;
#endif
}

void ShowStars(int n) { (void)n; }

void StartClassicLevelUp() {}

void PlaySfx(Sfx s) {
  switch (s) {
    case Sfx::Click: BoardSound::Play("ClickSound"); break;
    case Sfx::Pass: BoardSound::Play("PassSound"); break;
    case Sfx::Fail: BoardSound::Play("FailSound"); break;
    case Sfx::TimeBonus: BoardSound::Play("TimeBonus"); break;
  }
}

void SetMusicVolume(float v) { (void)v; }

void PlayMusic(Track t) { (void)t; }

void OpenUrl(const std::string& url) {
  if (url.empty()) return;
  gf::System::Get().OpenURL(url);
}

}  // namespace LevelLinks
