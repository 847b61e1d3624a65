/*
 * Render turns one Tone into samples and adds them to a buffer, so a clip is built by calling it
 * once per tone on the same buffer. For each sample it works out the pitch, reads the wave at the
 * current phase, filters it and applies the envelope. Normalize needs the finished mix, FadeTail
 * suits clips that end rather than loop, and WriteWav comes last. No state is kept between calls.
 */
#include "synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Band-limited step correction, so bright squares and saws do not alias into hiss.
double PolyBlep(double t, double dt) {
  // t is the phase from 0 to 1 and dt its advance per sample. At phase 0 this returns -1, which
  // moves a square's 1 to 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// xorshift: a fixed seed makes every build write the same bytes.
struct Rng {
  std::uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 4294967296.0f * 2.0f - 1.0f;
  }
};

// Gain for a time since the tone's start. Halfway through the decay it is .5 * .5 = .25.
double Envelope(const Tone& t, double time) {
  if (time < t.attack) return t.attack > 0 ? time / t.attack : 1.0;
  time -= t.attack;
  if (time < t.sustain) return 1.0 + t.punch * (1.0 - time / std::max(t.sustain, 1e-9));
  time -= t.sustain;
  if (time < t.decay) {
    double x = 1.0 - time / t.decay;
    return x * x;  // a curved fall sounds natural
  }
  return 0.0;
}

}  // namespace

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Render(Buffer& buf, const Tone& t, std::uint32_t seed, size_t wrapLength) {
  const size_t start = size_t(std::llround(t.at * kRate));
  const size_t count = size_t(std::ceil(t.duration() * kRate));
  if (wrapLength == 0 && buf.size() < start + count) buf.resize(start + count, 0.0f);
  if (wrapLength != 0 && buf.size() < wrapLength) buf.resize(wrapLength, 0.0f);

  // Xorshift never leaves a zero state, so the + 1 makes seed 0 usable.
  Rng rng{seed * 2654435761u + 1};
  double phase = 0, lp = 0, hpIn = 0, hpOut = 0;
  float held = rng.Next();
  const double total = std::max(t.duration(), 1e-9);
  const double lpA = t.lowpassHz > 0 ? 1.0 - std::exp(-2 * kPi * t.lowpassHz / kRate) : 1.0;
  const double hpA = t.highpassHz > 0 ? 1.0 / (1.0 + 2 * kPi * t.highpassHz / kRate) : 0.0;

  for (size_t i = 0; i < count; ++i) {
    const double time = double(i) / kRate;
    double f = t.f0;
    // A constant ratio per second: 880 to 1760 Hz passes about 1245 Hz halfway.
    if (t.f1 > 0) f = t.f0 * std::pow(t.f1 / t.f0, time / total);
    if (t.vibratoDepth > 0) f *= 1.0 + t.vibratoDepth * std::sin(2 * kPi * t.vibratoHz * time);
    // Capped at half the sample rate, so one subtraction is enough to wrap the phase below.
    const double dt = std::min(f / kRate, 0.5);

    double s = 0;
    switch (t.wave) {
      case Wave::Square: {
        s = phase < t.duty ? 1.0 : -1.0;
        s += PolyBlep(phase, dt);
        // Shifts the phase so that the falling edge at duty lands on 0, where PolyBlep expects a
        // jump.
        s -= PolyBlep(std::fmod(phase + 1.0 - t.duty, 1.0), dt);
        break;
      }
      case Wave::Saw: s = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case Wave::Sine: s = std::sin(2 * kPi * phase); break;
      case Wave::Triangle: s = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
      case Wave::Noise: s = held; break;
    }
    phase += dt;
    if (phase >= 1.0) {
      phase -= 1.0;
      held = rng.Next();  // noise pitch: a new random level each period
    }
    lp += lpA * (s - lp);
    s = lp;
    if (t.highpassHz > 0) {
      hpOut = hpA * (hpOut + s - hpIn);
      hpIn = s;
      s = hpOut;
    }
    size_t at = start + i;
    if (wrapLength) at %= wrapLength;
    buf[at] += float(s * Envelope(t, time) * t.volume);
  }
}

void Normalize(Buffer& buf, double peak) {
  float m = 0;
  for (float s : buf) m = std::max(m, std::fabs(s));
  // An empty or silent buffer has no peak to divide by.
  if (m <= 0) return;
  const float k = float(peak / m);
  for (float& s : buf) s *= k;
}

void FadeTail(Buffer& buf, double seconds) {
  const size_t n = std::min(buf.size(), size_t(seconds * kRate));
  // Runs backwards from the end: the last sample is multiplied by 0, earlier ones by more.
  for (size_t i = 0; i < n; ++i) buf[buf.size() - 1 - i] *= float(i) / float(n);
}

bool WriteWav(const std::string& path, const Buffer& buf) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  auto u32 = [&](std::uint32_t v) {
    // Low byte first, as WAV requires, whatever the byte order of the machine.
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&](std::uint16_t v) {
    char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
  };
  const std::uint32_t dataBytes = std::uint32_t(buf.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float s : buf) {
    // Clamping first keeps louder samples from wrapping round in 16 bits.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    u16(std::uint16_t(std::int16_t(v)));
  }
  return bool(out);
}

}  // namespace soundgen
