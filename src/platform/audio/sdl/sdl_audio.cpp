#include "platform/audio/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace gf::audio {
namespace {

int MixVolume(float gain) { return int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// An effect is decoded the first time it plays: most screens play few of them, and decoding
// all of them whole at start cost start-up time and megabytes the screen never used.
class ChunkClip : public AudioClip {
 public:
  explicit ChunkClip(const std::string& path) : AudioClip(Stem(path), path) {}
  ~ChunkClip() override {
    if (chunk_) Mix_FreeChunk(chunk_);
  }
  // Nothing when the file no longer decodes; tried once, not on every play.
  Mix_Chunk* chunk() const {
    if (!tried_) {
      tried_ = true;
      chunk_ = Mix_LoadWAV(path().c_str());
    }
    return chunk_;
  }

 private:
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool tried_ = false;
};

// Whether the file starts like a sound SDL_mixer decodes (WAVE, AIFF, VOC, Ogg, FLAC, MP3), so
// a missing or foreign file is refused at load, as when effects were decoded there.
bool LooksLikeSound(const std::string& path, std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    if (error) *error = path + ": " + SDL_GetError();
    return false;
  }
  unsigned char h[12] = {};
  const size_t n = SDL_RWread(rw, h, 1, sizeof h);
  SDL_RWclose(rw);
  auto at = [&](size_t off, const char* tag) { return n >= off + 4 && std::memcmp(h + off, tag, 4) == 0; };
  const bool ok = (at(0, "RIFF") && at(8, "WAVE")) || (at(0, "FORM") && (at(8, "AIFF") || at(8, "8SVX"))) ||
                  at(0, "Crea") || at(0, "OggS") || at(0, "fLaC") || (n >= 3 && std::memcmp(h, "ID3", 3) == 0) ||
                  (n >= 2 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0);
  if (!ok && error) *error = path + ": not a sound file";
  return ok;
}

class MusicClip : public AudioClip {
 public:
  MusicClip(const std::string& path, Mix_Music* m) : AudioClip(Stem(path), path), music(m) {}
  ~MusicClip() override { Mix_FreeMusic(music); }
  Mix_Music* music;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kVoices);
  return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudio::LoadEffect(const std::string& path, std::string* error) {
  if (!LooksLikeSound(path, error)) return nullptr;
  return std::make_shared<ChunkClip>(path);
}

std::shared_ptr<AudioClip> SdlAudio::LoadMusic(const std::string& path, std::string* error) {
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) {
    if (error) *error = path + ": " + Mix_GetError();
    return nullptr;
  }
  return std::make_shared<MusicClip>(path, m);
}

void SdlAudio::PlayEffect(const AudioClip& clip) {
  auto* c = dynamic_cast<const ChunkClip*>(&clip);
  Mix_Chunk* chunk = c ? c->chunk() : nullptr;
  if (!chunk) return;
  if (Mix_PlayChannel(-1, chunk, 0) >= 0) return;
  // Every voice busy: the oldest sound gives way to the new one.
  int oldest = Mix_GroupOldest(-1);
  if (oldest >= 0) {
    Mix_HaltChannel(oldest);
    Mix_PlayChannel(oldest, chunk, 0);
  }
}

void SdlAudio::SetEffectsGain(float gain) { Mix_Volume(-1, MixVolume(gain)); }

void SdlAudio::PlayMusic(const AudioClip& clip, bool loop) {
  auto* m = dynamic_cast<const MusicClip*>(&clip);
  if (m) Mix_PlayMusic(m->music, loop ? -1 : 1);
}

void SdlAudio::StopMusic() { Mix_HaltMusic(); }
void SdlAudio::SetMusicGain(float gain) { Mix_VolumeMusic(MixVolume(gain)); }
bool SdlAudio::musicPlaying() const { return Mix_PlayingMusic() != 0; }
int SdlAudio::effectsPlaying() const { return Mix_Playing(-1); }

}  // namespace gf::audio
