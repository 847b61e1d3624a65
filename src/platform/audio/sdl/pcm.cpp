/*
 * Supplies 16-bit samples for playback, either decoded into memory or read from the file on
 * demand. StreamWav keeps the file open when its samples can be used as they lie and otherwise
 * falls back to DecodeWav, which converts the whole sound to the output rate. Frames hides the
 * difference from the caller.
 */
#include "platform/audio/sdl/pcm.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace gf::audio {

// channels must not be zero. The size is read before samples is moved from, which relies on
// frames_ being declared ahead of samples_.
Pcm::Pcm(int channels, std::vector<int16_t> samples)
    : channels_(channels), frames_(uint32_t(samples.size() / size_t(channels))), samples_(std::move(samples)) {}

Pcm::Pcm(int channels, uint32_t frames, int fd, int64_t dataOffset)
    : channels_(channels), frames_(frames), fd_(fd), dataOffset_(dataOffset) {}

Pcm::~Pcm() {
  if (fd_ >= 0) close(fd_);
}

// Returns up to n frames from position at, or null at the end or on a failed read. In-memory
// sounds return a pointer into their own storage; file-backed ones fill scratch, which needs room
// for n frames.
const int16_t* Pcm::Frames(uint32_t at, uint32_t n, int16_t* scratch, uint32_t* got) const {
  *got = 0;
  if (at >= frames_) return nullptr;
  // Stereo example: with 100 frames, at = 90 and n = 32, n becomes 10, and a file read takes 40
  // bytes starting 360 bytes into the data.
  n = std::min(n, frames_ - at);
  const size_t frameBytes = size_t(channels_) * 2;
  if (fd_ < 0) {
    *got = n;
    return samples_.data() + size_t(at) * size_t(channels_);
  }
  // A read cut short (the file shrank under the game) plays what arrived, in whole frames.
  const ssize_t r = pread(fd_, scratch, n * frameBytes, dataOffset_ + int64_t(at) * int64_t(frameBytes));
  if (r <= 0) return nullptr;
  *got = uint32_t(size_t(r) / frameBytes);
  return scratch;
}

std::shared_ptr<const Pcm> DecodeWav(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<const Pcm> {
    if (error) *error = path + ": " + why;
    return nullptr;
  };
  SDL_AudioSpec wav{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) return fail(SDL_GetError());
  // Mono stays mono; anything wider is mixed down to stereo.
  const int channels = std::min<int>(wav.channels, 2);
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, Uint8(channels), kOutputRate);
  if (built < 0) {
    SDL_FreeWAV(buf);
    return fail(SDL_GetError());
  }
  std::vector<int16_t> samples;
  // 0 means the file already has the wanted format, so the bytes are copied unchanged.
  if (built == 0) {
    samples.resize(len / 2);
    std::memcpy(samples.data(), buf, samples.size() * 2);
  } else {
    // SDL converts in place and may need more room than the input on the way, hence len_mult;
    // len_cvt is the final size.
    std::vector<Uint8> work(size_t(len) * size_t(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    cvt.buf = work.data();
    cvt.len = int(len);
    if (SDL_ConvertAudio(&cvt) != 0) {
      SDL_FreeWAV(buf);
      return fail(SDL_GetError());
    }
    samples.resize(size_t(cvt.len_cvt) / 2);
    std::memcpy(samples.data(), work.data(), samples.size() * 2);
  }
  SDL_FreeWAV(buf);
  // Drops a trailing partial frame: 7 stereo samples become 6.
  samples.resize(samples.size() - samples.size() % size_t(channels));
  return std::make_shared<const Pcm>(channels, std::move(samples));
}

namespace {

uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Where the samples of a plain 16-bit PCM WAV at the output's rate lie; false for any other file.
bool PlainPcmWav(int fd, int* channels, uint32_t* frames, int64_t* dataOffset) {
  unsigned char h[12];
  if (pread(fd, h, 12, 0) != 12 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0) return false;
  bool fmt = false;
  for (int64_t at = 12;;) {
    // Room for the 8-byte chunk header and the 16 format bytes; a shorter read is fine for other
    // chunks.
    unsigned char c[24];
    const ssize_t n = pread(fd, c, sizeof c, at);
    if (n < 8) return false;
    const uint32_t size = U32(c + 4);
    if (std::memcmp(c, "fmt ", 4) == 0) {
      if (size < 16 || n < 24) return false;
      *channels = U16(c + 10);
      fmt = U16(c + 8) == 1 && (*channels == 1 || *channels == 2) && U32(c + 12) == uint32_t(kOutputRate) &&
            U16(c + 22) == 16;
      if (!fmt) return false;
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (!fmt) return false;
      const off_t end = lseek(fd, 0, SEEK_END);
      // The stated size may exceed what the file holds, so the smaller of the two counts.
      const int64_t body = std::min<int64_t>(size, std::max<int64_t>(0, int64_t(end) - (at + 8)));
      *frames = uint32_t(body / (2 * *channels));
      *dataOffset = at + 8;
      return *frames > 0;
    }
    // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + int64_t(size) + (size & 1);
  }
}

}  // namespace

std::shared_ptr<const Pcm> StreamWav(const std::string& path, std::string* error) {
  // WAV samples are little-endian, so they can be played unconverted only on such a machine.
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int channels = 0;
    uint32_t frames = 0;
    int64_t offset = 0;
    // The Pcm now owns fd and closes it in its destructor.
    if (fd >= 0 && PlainPcmWav(fd, &channels, &frames, &offset)) return std::make_shared<const Pcm>(channels, frames, fd, offset);
    if (fd >= 0) close(fd);
  }
  return DecodeWav(path, error);
}

}  // namespace gf::audio
