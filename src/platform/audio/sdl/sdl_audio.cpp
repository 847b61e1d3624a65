#include "platform/audio/sdl/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/audio/sdl/mixer_library.hpp"

namespace gf::audio {
namespace {

int MixVolume(float gain) { return int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Whether the file starts like a sound SDL_mixer decodes (WAVE, AIFF, VOC, Ogg, FLAC, MP3), so
// a missing or foreign file is refused at load without decoding it.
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

}  // namespace

// A clip decoded the first time it plays: most screens play few of their sounds, and decoding
// all of them at start cost start-up time and megabytes the screen never used. Nothing when the
// file no longer decodes; tried once, not on every play.
template <class Handle, auto Load, auto Free>
class DecodedOnPlay : public AudioClip {
 public:
  explicit DecodedOnPlay(const std::string& path) : AudioClip(Stem(path), path) {}
  ~DecodedOnPlay() override {
    if (handle_) (mix_->*Free)(handle_);
  }
  Handle* decoded(const MixerLibrary& mix) const {
    if (!tried_) {
      tried_ = true;
      mix_ = &mix;
      handle_ = (mix.*Load)(path().c_str());
    }
    return handle_;
  }

 private:
  mutable const MixerLibrary* mix_ = nullptr;
  mutable Handle* handle_ = nullptr;
  mutable bool tried_ = false;
};

// Effects are decoded whole; music opens its stream, which then stays open.
using ChunkClip = DecodedOnPlay<Mix_Chunk, &MixerLibrary::LoadWAV, &MixerLibrary::FreeChunk>;
class MusicClip : public DecodedOnPlay<Mix_Music, &MixerLibrary::LoadMUS, &MixerLibrary::FreeMusic>,
                  public std::enable_shared_from_this<MusicClip> {
 public:
  using DecodedOnPlay::DecodedOnPlay;
};

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
  std::unique_ptr<SdlAudio> audio(new SdlAudio(DefaultMixerName()));
  if (!audio->OpenDevice(error)) return nullptr;
  return audio;
}

std::unique_ptr<SdlAudio> SdlAudio::OnFirstSound(const std::string& mixer) {
  return std::unique_ptr<SdlAudio>(new SdlAudio(mixer.empty() ? DefaultMixerName() : mixer));
}

bool SdlAudio::OpenDevice(std::string* error) {
  if (state_ == State::Open) return true;
  std::string why;
  mix_ = Mixer(mixerName_, &why);
  if (!mix_) {
    if (error) *error = why;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  if (mix_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix_->AllocateChannels(kVoices);
  state_ = State::Open;
  mix_->Volume(-1, MixVolume(effectsGain_));
  mix_->VolumeMusic(MixVolume(musicGain_));
  return true;
}

bool SdlAudio::Ready() {
  if (state_ == State::Closed) {
    std::string why;
    if (OpenDevice(&why)) {
      // Music held back need not wait for the hold's end once the device is open.
      if (auto waiting = waitingMusic_.lock()) StartMusic(*waiting, waitingLoop_);
    } else {
      state_ = State::Failed;
      // A machine without sound, or without the mixer, still plays the game, silently.
      if (!mix_) std::fprintf(stderr, "[error] audio: %s; playing silently\n", why.c_str());
      else std::fprintf(stderr, "[warning] audio: no sound device (%s); playing silently\n", why.c_str());
    }
  }
  return state_ == State::Open;
}

SdlAudio::~SdlAudio() {
  if (state_ != State::Open) return;
  mix_->HaltChannel(-1);
  mix_->HaltMusic();
  mix_->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudio::LoadEffect(const std::string& path, std::string* error) {
  if (!LooksLikeSound(path, error)) return nullptr;
  return std::make_shared<ChunkClip>(path);
}

std::shared_ptr<AudioClip> SdlAudio::LoadMusic(const std::string& path, std::string* error) {
  if (!LooksLikeSound(path, error)) return nullptr;
  return std::make_shared<MusicClip>(path);
}

// An effect answers the player: it opens the device at once, held back or not.
void SdlAudio::PlayEffect(const AudioClip& clip) {
  auto* c = dynamic_cast<const ChunkClip*>(&clip);
  if (!c || !Ready()) return;
  Mix_Chunk* chunk = c->decoded(*mix_);
  if (!chunk) return;
  if (mix_->PlayChannel(-1, chunk, 0) >= 0) return;
  // Every voice busy: the oldest sound gives way to the new one.
  int oldest = mix_->GroupOldest(-1);
  if (oldest >= 0) {
    mix_->HaltChannel(oldest);
    mix_->PlayChannel(oldest, chunk, 0);
  }
}

void SdlAudio::SetEffectsGain(float gain) {
  effectsGain_ = gain;
  if (state_ == State::Open) mix_->Volume(-1, MixVolume(gain));
}

void SdlAudio::PlayMusic(const AudioClip& clip, bool loop) {
  auto* m = dynamic_cast<const MusicClip*>(&clip);
  if (!m) return;
  if (state_ == State::Closed && DeviceHeld()) {
    waitingMusic_ = m->weak_from_this();
    waitingLoop_ = loop;
    return;
  }
  StartMusic(*m, loop);
}

void SdlAudio::StartMusic(const MusicClip& clip, bool loop) {
  waitingMusic_.reset();
  if (!Ready()) return;
  if (Mix_Music* music = clip.decoded(*mix_)) mix_->PlayMusic(music, loop ? -1 : 1);
}

void SdlAudio::DeviceReleased() {
  if (auto waiting = waitingMusic_.lock()) StartMusic(*waiting, waitingLoop_);
}

void SdlAudio::StopMusic() {
  waitingMusic_.reset();
  if (state_ == State::Open) mix_->HaltMusic();
}

void SdlAudio::SetMusicGain(float gain) {
  musicGain_ = gain;
  if (state_ == State::Open) mix_->VolumeMusic(MixVolume(gain));
}

bool SdlAudio::musicPlaying() const {
  if (state_ == State::Open) return mix_->PlayingMusic() != 0;
  return state_ == State::Closed && !waitingMusic_.expired();
}

int SdlAudio::effectsPlaying() const { return state_ == State::Open ? mix_->Playing(-1) : 0; }

}  // namespace gf::audio
