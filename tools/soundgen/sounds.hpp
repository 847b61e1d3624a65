// The game's clips: effect recipes and the music sequencer.
#pragma once
#include <string>

#include "synth.hpp"

namespace soundgen {

// Peaks leave headroom: effects at about -3 dBFS, music quieter so effects sit above it.
inline constexpr double kEffectPeak = 0.7;
inline constexpr double kMusicPeak = 0.6;

// Throws std::runtime_error for a name without a recipe.
Buffer MakeEffect(const std::string& name);
// A whole number of bars whose last sample runs straight into the first when looped.
Buffer MakeMusic(const std::string& name);

}  // namespace soundgen
