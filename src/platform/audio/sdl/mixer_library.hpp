// SDL_mixer, loaded with the first sound instead of at start-up: it links a MIDI synthesiser,
// JACK, PulseAudio's client and their own libraries (seventeen the window never needs), whose
// relocations and page faults would all come before the first frame.
#pragma once
#include <SDL_mixer.h>

#include <string>

namespace gf::audio {

// The Mix_ functions the backend uses, resolved once. The prototypes are SDL_mixer.h's own.
#define GF_MIXER_FUNCTIONS(X)                                                                   \
  X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadWAV) X(FreeChunk) X(PlayChannel)        \
  X(GroupOldest) X(HaltChannel) X(Volume) X(LoadMUS) X(FreeMusic) X(PlayMusic) X(HaltMusic)    \
  X(VolumeMusic) X(PlayingMusic) X(Playing)

struct MixerLibrary {
#define GF_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
  GF_MIXER_FUNCTIONS(GF_MIXER_MEMBER)
#undef GF_MIXER_MEMBER
};

// The library the game was built against.
const char* DefaultMixerName();

// The library by its SONAME, loaded once per name and never unloaded; null when it is missing
// or lacks a function, and then *why says which.
const MixerLibrary* Mixer(const std::string& soname, std::string* why);

}  // namespace gf::audio
