// Small WAV files written by the tests themselves, so the expected output is known sample by sample.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gf::test {

// A 16-bit PCM WAV; dataBytes overrides the size its data chunk claims (for truncated files).
inline void WriteWav(const std::filesystem::path& path, int channels, int rate, const std::vector<int16_t>& samples,
                     int64_t dataBytes = -1) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { out.put(char(v)); out.put(char(v >> 8)); };
  const uint32_t bytes = uint32_t(samples.size() * 2);
  out << "RIFF";
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  out << "data";
  u32(dataBytes >= 0 ? uint32_t(dataBytes) : bytes);
  for (int16_t s : samples) u16(uint16_t(s));
}

// The interleaved stereo frames of a mono or stereo block, for comparing with the output.
inline std::vector<int16_t> Stereo(int channels, const std::vector<int16_t>& samples) {
  if (channels == 2) return samples;
  std::vector<int16_t> out;
  for (int16_t s : samples) out.insert(out.end(), {s, s});
  return out;
}

}  // namespace gf::test
