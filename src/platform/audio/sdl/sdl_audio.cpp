#include "platform/audio/sdl/sdl_audio.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace gf::audio {
namespace {

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Whether the file starts like a WAV, so a missing or foreign file is refused at load without
// reading it: every sound of the game is one, written at build time.
bool LooksLikeSound(const std::string& path, std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    if (error) *error = path + ": " + SDL_GetError();
    return false;
  }
  unsigned char h[12] = {};
  const size_t n = SDL_RWread(rw, h, 1, sizeof h);
  SDL_RWclose(rw);
  const bool ok = n == sizeof h && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0;
  if (!ok && error) *error = path + ": not a WAV sound";
  return ok;
}

// The mixer changes only while the device's thread is not inside it.
class DeviceLock {
 public:
  DeviceLock(uint32_t device, bool open) : device_(open ? device : 0) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  uint32_t device_;
};

}  // namespace

// A clip read the first time it plays: most screens play few of their sounds, and decoding all
// of them at start cost start-up time and megabytes the screen never used. Nothing when the file
// no longer reads; tried once, not on every play.
template <auto Read>
class ReadOnPlay : public AudioClip {
 public:
  explicit ReadOnPlay(const std::string& path) : AudioClip(Stem(path), path) {}
  const std::shared_ptr<const Pcm>& pcm() const {
    if (!tried_) {
      tried_ = true;
      std::string why;
      pcm_ = Read(path(), &why);
      if (!pcm_) std::fprintf(stderr, "[warning] audio: %s; the sound stays silent\n", why.c_str());
    }
    return pcm_;
  }

 private:
  mutable std::shared_ptr<const Pcm> pcm_;
  mutable bool tried_ = false;
};

// Effects are decoded whole; music opens its file, which then stays open.
using EffectClip = ReadOnPlay<&DecodeWav>;
class MusicClip : public ReadOnPlay<&StreamWav>, public std::enable_shared_from_this<MusicClip> {
 public:
  using ReadOnPlay::ReadOnPlay;
};

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
  std::unique_ptr<SdlAudio> audio(new SdlAudio());
  if (!audio->OpenDevice(error)) return nullptr;
  return audio;
}

std::unique_ptr<SdlAudio> SdlAudio::OnFirstSound() { return std::unique_ptr<SdlAudio>(new SdlAudio()); }

void SdlAudio::Feed(void* self, uint8_t* stream, int len) {
  static_cast<SdlAudio*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool SdlAudio::OpenDevice(std::string* error) {
  if (state_ == State::Open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // The mixer's own format: SDL converts to whatever the device wants.
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::Feed;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state_ = State::Open;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::CloseDevice() {
  SDL_CloseAudioDevice(device_);  // waits for the device's thread to leave the mixer
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state_ = State::Closed;
}

bool SdlAudio::Lost() const { return state_ == State::Open && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

bool SdlAudio::Ready() {
  if (Lost()) {
    // What was sounding is not heard again; the track goes on where it stopped.
    std::fprintf(stderr, "[warning] audio: the sound device was lost; opening it again\n");
    CloseDevice();
    mixer_.StopEffects();
  }
  if (state_ == State::Closed) {
    std::string why;
    if (OpenDevice(&why)) {
      // Music held back need not wait for the hold's end once the device is open.
      if (auto waiting = waitingMusic_.lock()) StartMusic(*waiting, waitingLoop_);
    } else {
      state_ = State::Failed;
      // A machine without sound still plays the game, silently.
      std::fprintf(stderr, "[warning] audio: no sound device (%s); playing silently\n", why.c_str());
    }
  }
  return state_ == State::Open;
}

SdlAudio::~SdlAudio() {
  if (state_ == State::Open) CloseDevice();
}

std::shared_ptr<AudioClip> SdlAudio::LoadEffect(const std::string& path, std::string* error) {
  if (!LooksLikeSound(path, error)) return nullptr;
  return std::make_shared<EffectClip>(path);
}

std::shared_ptr<AudioClip> SdlAudio::LoadMusic(const std::string& path, std::string* error) {
  if (!LooksLikeSound(path, error)) return nullptr;
  return std::make_shared<MusicClip>(path);
}

// An effect answers the player: it opens the device at once, held back or not.
void SdlAudio::PlayEffect(const AudioClip& clip) {
  auto* c = dynamic_cast<const EffectClip*>(&clip);
  if (!c || !Ready()) return;
  std::shared_ptr<const Pcm> pcm = c->pcm();
  if (!pcm) return;
  DeviceLock lock(device_, true);
  mixer_.PlayEffect(std::move(pcm));
}

void SdlAudio::SetEffectsGain(float gain) {
  DeviceLock lock(device_, state_ == State::Open);
  mixer_.SetEffectsVolume(SoundMixer::Volume(gain));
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
  std::shared_ptr<const Pcm> pcm = clip.pcm();
  if (!pcm) return;
  DeviceLock lock(device_, true);
  mixer_.PlayMusic(std::move(pcm), loop);
}

void SdlAudio::DeviceReleased() {
  if (auto waiting = waitingMusic_.lock()) StartMusic(*waiting, waitingLoop_);
}

void SdlAudio::StopMusic() {
  waitingMusic_.reset();
  DeviceLock lock(device_, state_ == State::Open);
  mixer_.StopMusic();
}

void SdlAudio::SetMusicGain(float gain) {
  DeviceLock lock(device_, state_ == State::Open);
  mixer_.SetMusicVolume(SoundMixer::Volume(gain));
}

bool SdlAudio::musicPlaying() const {
  if (state_ == State::Open) {
    if (Lost()) return false;
    DeviceLock lock(device_, true);
    return mixer_.musicPlaying();
  }
  return state_ == State::Closed && !waitingMusic_.expired();
}

int SdlAudio::effectsPlaying() const {
  if (state_ != State::Open || Lost()) return 0;
  DeviceLock lock(device_, true);
  return mixer_.effectsPlaying();
}

}  // namespace gf::audio
