// The four music tracks: a 16-step sequencer of pad, bass, lead and drums over a chord per bar.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "sounds.hpp"

namespace soundgen {
namespace {

struct Chord {
  int root;  // MIDI note of the bass root (octave 2-3)
  bool minor;
};

struct Song {
  int bpm;
  std::vector<Chord> bars;
  bool minorKey;
  int keyRoot;                     // pitch class of the key
  std::vector<int> bassSteps;      // steps of the bar where the bass plays
  std::vector<int> leadRhythm;     // steps of the bar where the lead starts a note
  int leadLength;                  // steps each lead note lasts
  bool kick, snare;
  int hatEvery;                    // 0 = no hats
  bool arpeggio;                   // soft chord arpeggio instead of a lead
  std::uint32_t seed;
};

struct Lcg {
  std::uint32_t s;
  int Next(int n) {
    s = s * 1664525u + 1013904223u;
    return int((s >> 8) % std::uint32_t(n));
  }
};

std::vector<int> ChordTones(const Chord& c) { return {c.root % 12, (c.root + (c.minor ? 3 : 4)) % 12, (c.root + 7) % 12}; }

bool InScale(int note, const Song& s) {
  static const int major[] = {0, 2, 4, 5, 7, 9, 11}, minor[] = {0, 2, 3, 5, 7, 8, 10};
  const int pc = ((note - s.keyRoot) % 12 + 12) % 12;
  const int* sc = s.minorKey ? minor : major;
  return std::find(sc, sc + 7, pc) != sc + 7;
}

// The chord tone nearest to `near` in the lead's range.
int NearestChordTone(int near, const Chord& c) {
  int best = near, bestDist = 99;
  for (int n = 64; n <= 86; ++n)
    for (int pc : ChordTones(c))
      if (n % 12 == pc && std::abs(n - near) < bestDist) best = n, bestDist = std::abs(n - near);
  return best;
}

Buffer Sequence(const Song& s) {
  const int steps = int(s.bars.size()) * 16;
  const double stepSec = 60.0 / s.bpm / 4.0;
  const size_t length = size_t(std::llround(steps * stepSec * kRate));
  Buffer b(length, 0.0f);
  auto at = [&](int step) { return double(step) * double(length) / steps / kRate; };
  Lcg rng{s.seed};
  int lead = 72;
  std::uint32_t voice = 1;

  for (int bar = 0; bar < int(s.bars.size()); ++bar) {
    const Chord& c = s.bars[size_t(bar)];
    const int base = bar * 16;
    // Pad: the chord held across the bar, soft and dark.
    for (int pc : ChordTones(c)) {
      int note = 60 + (pc - 60 % 12 + 12) % 12;
      Render(b, {.at = at(base), .wave = Wave::Saw, .f0 = NoteHz(note), .attack = .25, .sustain = 16 * stepSec - .45,
                 .decay = .4, .volume = .05, .vibratoDepth = .003, .vibratoHz = 4.5, .lowpassHz = 1200},
             voice++, length);
    }
    // Bass: root, with the fifth on the later hits.
    for (size_t i = 0; i < s.bassSteps.size(); ++i) {
      const int note = c.root + (i % 2 == 1 && s.bassSteps.size() > 2 ? 7 : 0);
      Render(b, {.at = at(base + s.bassSteps[i]), .wave = Wave::Triangle, .f0 = NoteHz(note), .attack = .005,
                 .sustain = stepSec * 1.5, .decay = stepSec * 1.5, .volume = .32},
             voice++, length);
      Render(b, {.at = at(base + s.bassSteps[i]), .wave = Wave::Square, .f0 = NoteHz(note), .attack = .005,
                 .sustain = stepSec, .decay = stepSec, .volume = .06, .lowpassHz = 700},
             voice++, length);
    }
    if (s.arpeggio) {
      // Up and down through the chord in eighths.
      const int order[] = {0, 1, 2, 1};
      const auto tones = ChordTones(c);
      for (int e = 0; e < 8; ++e) {
        int note = 72 + (tones[size_t(order[e % 4])] - 72 % 12 + 12) % 12;
        Render(b, {.at = at(base + e * 2), .wave = Wave::Sine, .f0 = NoteHz(note), .attack = .01, .sustain = stepSec,
                   .decay = stepSec * 3, .volume = .16},
               voice++, length);
      }
    } else {
      // Lead: mostly chord tones by small steps, scale passing notes between; the last bar
      // comes home to the key's root so the loop closes.
      for (size_t i = 0; i < s.leadRhythm.size(); ++i) {
        const bool last = bar + 1 == int(s.bars.size()) && i + 1 == s.leadRhythm.size();
        if (last) {
          lead = NearestChordTone(lead, Chord{s.keyRoot, s.minorKey});
        } else if (rng.Next(10) < 6 || i == 0) {
          lead = NearestChordTone(lead + rng.Next(9) - 4, c);
        } else {
          int step = rng.Next(2) ? 1 : -1;
          do lead += step;
          while (!InScale(lead, s));
          lead = std::clamp(lead, 64, 86);
        }
        Render(b, {.at = at(base + s.leadRhythm[i]), .wave = Wave::Square, .f0 = NoteHz(lead), .attack = .008,
                   .sustain = stepSec * (s.leadLength - 0.5), .decay = stepSec * 1.5, .volume = .14, .duty = .25,
                   .vibratoDepth = .004, .vibratoHz = 5.5, .lowpassHz = 3500},
               voice++, length);
      }
    }
    // Drums.
    for (int st = 0; st < 16; ++st) {
      const double t = at(base + st);
      if (s.kick && (st == 0 || st == 8 || (st == 10 && bar % 2 == 1)))
        Render(b, {.at = t, .wave = Wave::Sine, .f0 = 150, .f1 = 45, .attack = .001, .sustain = .02, .decay = .2,
                   .volume = .55},
               voice++, length);
      if (s.snare && (st == 4 || st == 12)) {
        Render(b, {.at = t, .wave = Wave::Noise, .f0 = 7000, .attack = .001, .sustain = .015, .decay = .14,
                   .volume = .22, .highpassHz = 900},
               voice++, length);
        Render(b, {.at = t, .wave = Wave::Triangle, .f0 = 190, .f1 = 150, .attack = .001, .sustain = .02,
                   .decay = .07, .volume = .2},
               voice++, length);
      }
      if (s.hatEvery && st % s.hatEvery == 0)
        Render(b, {.at = t, .wave = Wave::Noise, .f0 = 14000, .attack = .001, .sustain = .004, .decay = .035,
                   .volume = st % 4 == 2 ? .1 : .06, .highpassHz = 7000},
               voice++, length);
    }
  }
  Normalize(b, kMusicPeak);
  return b;
}

}  // namespace

Buffer MakeMusic(const std::string& name) {
  // Home screen: relaxed, major, light drums.
  if (name == "BG_menu")
    return Sequence({100, {{48, false}, {45, true}, {41, false}, {43, false}, {48, false}, {45, true}, {41, false},
                           {43, false}},
                     false, 0, {0, 6, 8, 14}, {0, 3, 6, 8, 12}, 2, true, true, 4, false, 11});
  // A level: brighter and busier, minor, sixteenth hats.
  if (name == "BG_play")
    return Sequence({124, {{45, true}, {41, false}, {48, false}, {43, false}, {45, true}, {41, false}, {48, false},
                           {40, false}},
                     true, 9, {0, 3, 6, 8, 11, 14}, {0, 2, 4, 6, 8, 10, 12, 14}, 2, true, true, 2, false, 23});
  // Pause: slow and soft, no drums.
  if (name == "BG_Pause")
    return Sequence({72, {{41, false}, {38, true}, {46, false}, {48, false}}, false, 5, {0, 8}, {}, 4, false, false,
                     0, true, 5});
  // Time running out: fast and driving.
  if (name == "TimUp")
    return Sequence({150, {{38, true}, {38, true}, {46, false}, {45, false}}, true, 2,
                     {0, 2, 4, 6, 8, 10, 12, 14}, {0, 2, 3, 4, 6, 8, 10, 11, 12, 14}, 1, true, true, 2, false, 42});
  throw std::runtime_error("no track named " + name);
}

}  // namespace soundgen
