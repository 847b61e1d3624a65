#include "platform/audio/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

namespace gf::audio {
namespace {

int MixVolume(float gain) { return int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

class ChunkClip : public AudioClip {
 public:
  ChunkClip(const std::string& path, Mix_Chunk* c) : AudioClip(Stem(path), path), chunk(c) {}
  ~ChunkClip() override { Mix_FreeChunk(chunk); }
  Mix_Chunk* chunk;
};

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
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    if (error) *error = path + ": " + Mix_GetError();
    return nullptr;
  }
  return std::make_shared<ChunkClip>(path, c);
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
  if (!c) return;
  if (Mix_PlayChannel(-1, c->chunk, 0) >= 0) return;
  // Every voice busy: the oldest sound gives way to the new one.
  int oldest = Mix_GroupOldest(-1);
  if (oldest >= 0) {
    Mix_HaltChannel(oldest);
    Mix_PlayChannel(oldest, c->chunk, 0);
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
