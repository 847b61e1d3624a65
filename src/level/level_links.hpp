// The level's calls into the board, the audio players and the platform, in one place.
#pragma once
#include <string>

namespace gf {
class TextCaption;
}

namespace LevelLinks {

enum class Sfx { Click, Pass, Fail, TimeBonus, Bling, Success };
enum class Track { Play, Pause };

void SetInputLock(bool down);        // EditorMatch.down
void SetTouchPaused(bool paused);    // Touch.isPause
bool TouchPaused();
void StartClassicLevelUp();
void ClickPause();                   // the top panel's pause button (Touch.ClickedPause)
void ClickSwap();                    // the Swap booster button (Touch.ClickedSwap)
// The Swap booster's price label, read by Touch.ClickedSwap.
void SetSwapPriceLabel(gf::TextCaption* label);
void ShowStars(int n);               // the star show over the win panel          // refilling stops, hints every 5 s, every jewel destroyed
void PlaySfx(Sfx s);
void SetMusicVolume(float v);
void PlayMusic(Track t);
void OpenUrl(const std::string& url);  // an empty address opens nothing

// The store page link the rating prompt opens; set per build.
inline std::string UrlStore;

}  // namespace LevelLinks
