// A small sfxr-style synthesiser: enveloped tones with pitch slides, mixed into a mono buffer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;

enum class Wave { Square, Saw, Sine, Triangle, Noise };

// One enveloped voice. Times in seconds; the envelope rises over attack, holds over sustain and
// falls to silence over decay; punch lifts the start of the hold, as in sfxr.
struct Tone {
  double at = 0;
  Wave wave = Wave::Square;
  double f0 = 440, f1 = 0;  // start and end pitch in Hz; f1 0 = no slide
  double attack = 0.005, sustain = 0.05, decay = 0.1;
  double volume = 0.5;
  double punch = 0;
  double duty = 0.5;                   // square only
  double vibratoDepth = 0, vibratoHz = 0;  // depth as a fraction of the pitch
  double lowpassHz = 0, highpassHz = 0;    // 0 = off
  double duration() const { return attack + sustain + decay; }
};

using Buffer = std::vector<float>;

// Adds the tone into buf, growing it as needed. With wrapLength > 0 the buffer is a loop of that
// many samples and anything past its end continues from its start.
void Render(Buffer& buf, const Tone& tone, std::uint32_t seed = 1, size_t wrapLength = 0);

// Scales the buffer so its peak is `peak` (below 1: headroom), and fades the last few ms of a
// one-shot so it never ends on a step.
void Normalize(Buffer& buf, double peak);
void FadeTail(Buffer& buf, double seconds);

double NoteHz(int midi);

// 16-bit mono PCM WAV. False when the file cannot be written.
bool WriteWav(const std::string& path, const Buffer& buf);

}  // namespace soundgen
