// The sounds written at build time: every clip present, a well-formed WAV, audible, not clipped,
// and the music tracks loop without a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "frontend/sound_clips.hpp"

namespace fs = std::filesystem;

namespace {

struct Wav {
  int channels = 0, rate = 0, bits = 0, format = 0;
  std::vector<int16_t> samples;
};

uint32_t U32(const char* p) { return uint8_t(p[0]) | uint8_t(p[1]) << 8 | uint8_t(p[2]) << 16 | uint32_t(uint8_t(p[3])) << 24; }
uint16_t U16(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }

// Reads a RIFF/WAVE file chunk by chunk; an error message on anything malformed.
std::string ReadWav(const fs::path& path, Wav& w) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return "no RIFF/WAVE header";
  if (U32(b.data() + 4) != b.size() - 8) return "RIFF size does not match the file";
  bool fmt = false, data = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = U32(b.data() + at + 4);
    if (at + 8 + size > b.size()) return "chunk runs past the end";
    const char* body = b.data() + at + 8;
    if (!std::memcmp(b.data() + at, "fmt ", 4)) {
      if (size < 16) return "short fmt chunk";
      w.format = U16(body);
      w.channels = U16(body + 2);
      w.rate = int(U32(body + 4));
      w.bits = U16(body + 14);
      if (U32(body + 8) != uint32_t(w.rate * w.channels * w.bits / 8)) return "byte rate does not match";
      fmt = true;
    } else if (!std::memcmp(b.data() + at, "data", 4)) {
      if (!fmt) return "data before fmt";
      w.samples.resize(size / 2);
      std::memcpy(w.samples.data(), body, w.samples.size() * 2);
      data = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!fmt || !data) return "missing fmt or data chunk";
  if (w.format != 1 || w.bits != 16 || w.channels < 1) return "not 16-bit PCM";
  return "";
}


TEST(GeneratedSounds, EveryClipIsAnAudibleUnclippedWav) {
  std::vector<std::pair<std::string, bool>> all;  // name, is music
  for (auto n : SoundClipNames::kEffects) all.emplace_back(std::string(n), false);
  for (auto n : SoundClipNames::kMusic) all.emplace_back(std::string(n), true);

  std::map<std::vector<int16_t>, std::string> seen;  // each clip its own sound, not a copy
  for (const auto& [name, music] : all) {
    SCOPED_TRACE(name);
    const fs::path p = fs::path(GEMFALL_GENERATED_DIR) / SoundClipNames::RelativePath(name);
    ASSERT_TRUE(fs::exists(p)) << p;
    Wav w;
    ASSERT_EQ(ReadWav(p, w), "");
    auto [it, fresh] = seen.emplace(w.samples, name);
    EXPECT_TRUE(fresh) << "same samples as " << it->second;
    EXPECT_GE(w.rate, 22050);
    const double seconds = double(w.samples.size()) / w.channels / w.rate;
    if (music) EXPECT_GE(seconds, 4.0);  // a few bars, not a blip
    else EXPECT_LE(seconds, 3.0);

    int peak = 0;
    double sq = 0;
    for (int16_t s : w.samples) {
      peak = std::max(peak, std::abs(int(s)));
      sq += double(s) * s;
    }
    const double rms = std::sqrt(sq / double(w.samples.size())) / 32768.0;
    EXPECT_GT(rms, 0.02) << "too quiet";
    EXPECT_LT(peak, 32000) << "no headroom: peak " << peak;
    EXPECT_GT(peak, 8000) << "far too quiet: peak " << peak;
    if (!music) {
      // One-shots start and end at silence, so they never click.
      EXPECT_LT(std::abs(int(w.samples.front())), 200);
      EXPECT_LT(std::abs(int(w.samples.back())), 200);
    } else {
      // The loop point: last sample into the first is a step no bigger than ordinary ones.
      int maxStep = 0;
      for (size_t i = 1; i < w.samples.size(); ++i) maxStep = std::max(maxStep, std::abs(w.samples[i] - w.samples[i - 1]));
      EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), maxStep);
    }
  }
}

}  // namespace
