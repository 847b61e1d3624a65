// Sound as the mixer reads it: 16-bit samples at the output's rate, one or two channels, either
// decoded into memory (effects, a few kilobytes each) or read from the file as it plays (music,
// megabytes a track, of which a player hears a few seconds a screen).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gf::audio {

inline constexpr int kOutputRate = 44100;

class Pcm {
 public:
  Pcm(int channels, std::vector<int16_t> samples);
  // Frames [0, frames) start at byte dataOffset of the open file fd, which this now owns.
  Pcm(int channels, uint32_t frames, int fd, int64_t dataOffset);
  ~Pcm();
  Pcm(const Pcm&) = delete;
  Pcm& operator=(const Pcm&) = delete;

  int channels() const { return channels_; }
  uint32_t frames() const { return frames_; }

  // Up to n frames from frame at: a pointer into memory, or into scratch (n * channels samples)
  // for a streamed one. *got is how many were read: fewer at the end, none when the file can no
  // longer be read. Never allocates; a streamed read is one pread.
  const int16_t* Frames(uint32_t at, uint32_t n, int16_t* scratch, uint32_t* got) const;

 private:
  int channels_;
  uint32_t frames_;
  std::vector<int16_t> samples_;
  int fd_ = -1;
  int64_t dataOffset_ = 0;
};

// The whole file decoded and converted to the output's rate and 16-bit samples (at most two
// channels). Null with the reason when it is no sound SDL reads.
std::shared_ptr<const Pcm> DecodeWav(const std::string& path, std::string* error);

// A 16-bit PCM WAV at the output's rate, opened to be read as it plays; any other WAV is decoded
// whole instead. Null with the reason when it cannot be read.
std::shared_ptr<const Pcm> StreamWav(const std::string& path, std::string* error);

}  // namespace gf::audio
