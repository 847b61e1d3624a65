// Loads the generated clips of the two players from the generated-content folder.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_system.hpp"

namespace SoundClipLoader {

enum class As { Effect, Music };

// One entry per name, null where the file would not load (logged).
std::vector<std::shared_ptr<gf::audio::AudioClip>> Load(const std::string_view* names, size_t count, As as);

// Points Resources at the build's generated folder when nobody has set it.
void DefaultGeneratedRoot();

}  // namespace SoundClipLoader
