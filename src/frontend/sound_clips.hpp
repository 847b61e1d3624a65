// The names of the game's effect and music clips, in clip-index order; also the generated file names.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace SoundClipNames {

inline constexpr std::array<std::string_view, 26> kEffects = {
    "ClearSound",  "BombSound",     "blitzSound",  "ElecSound",      "UnswapSound",     "IceSound",
    "LockSound",   "ClickSound",    "PassSound",   "FailSound",      "NoMoreSound",     "wrongAnswer",
    "correctCode", "SpinningSound", "ChangePrice", "CallBackSuccess", "ButtonMove",     "TimeBonus",
    "StarMove",    "Bravo12",       "Bravo3",      "Moveui",         "CameraSound",     "BlingSound",
    "EffectSound", "Win"};

inline constexpr std::array<std::string_view, 4> kMusic = {"BG_menu", "BG_play", "BG_Pause", "TimUp"};

// Path of a clip below the generated-content folder: "sounds/ClearSound.wav".
inline std::string RelativePath(std::string_view name) { return "sounds/" + std::string(name) + ".wav"; }

}  // namespace SoundClipNames
