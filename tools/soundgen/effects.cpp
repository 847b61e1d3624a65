// The 26 effect recipes, one per clip of the effects player.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "sounds.hpp"
#include "synth.hpp"

namespace soundgen {
namespace {

using W = Wave;

// MIDI note 69 gives 440 Hz and 12 steps up double it, so N(72) is about 523 Hz.
double N(int midi) { return NoteHz(midi); }

// A short melodic figure: each note a tone of the given shape, `gap` seconds apart.
void Arpeggio(Buffer& b, std::initializer_list<int> notes, double gap, Tone shape, double lastDecay) {
  int i = 0;
  const int n = int(notes.size());
  for (int note : notes) {
    Tone t = shape;
    // i is still zero-based here, so with a gap of .11 four notes start 0, .11, .22 and .33 s
    // after shape.at. An f0 set in the shape is lost, because the next line overwrites it.
    t.at = shape.at + gap * i;
    t.f0 = N(note);
    // The increment sits inside this test: it finds the last note and leaves i one-based, so the
    // notes get seeds 1 to n. The seed only matters for Noise tones; other waves render the same
    // with any seed.
    if (++i == n) t.decay = lastDecay;
    Render(b, t, uint32_t(i));
  }
}

// Built once, on the first call, and kept until the program ends, so the returned reference stays
// valid. Keys are case-sensitive. A recipe only mixes tones into the buffer it is given, and its
// volumes count relative to each other because MakeEffect scales the sum. Designated initialisers
// must follow the field order of Tone, and a field left out takes its default: no `at` means the
// start of the clip, no f1 a steady pitch.
const std::map<std::string, std::function<void(Buffer&)>>& Recipes() {
  static const std::map<std::string, std::function<void(Buffer&)>> r = {
      {"ClearSound",
       [](Buffer& b) {
         // punch .3 starts the hold at 1.3 times the volume, .585 before filtering, and lets it
         // sink to .45 over the .03 s of sustain.
         Render(b, {.wave = W::Square, .f0 = 880, .f1 = 1760, .attack = .002, .sustain = .03, .decay = .09,
                    .volume = .45, .punch = .3, .lowpassHz = 6000});
         // Enters at 1760 Hz, the pitch the square slides up to, and climbs a fifth further.
         Render(b, {.wave = W::Sine, .f0 = 1760, .f1 = 2640, .attack = .002, .sustain = .02, .decay = .14, .volume = .3});
       }},
      {"BombSound",
       [](Buffer& b) {
         // For Noise, f0 and f1 set how often a new random level is drawn: about every 31 samples
         // at first, every 490 at the end, which turns hiss into rumble. Punch lifts the level to
         // .8 * 1.6 = 1.28; float samples can hold that until MakeEffect scales the mix.
         Render(b, {.wave = W::Noise, .f0 = 1400, .f1 = 90, .attack = .003, .sustain = .08, .decay = .6, .volume = .8,
                    .punch = .6, .lowpassHz = 2500});
         Render(b, {.wave = W::Sine, .f0 = 130, .f1 = 40, .attack = .002, .sustain = .05, .decay = .35, .volume = .8});
       }},
      {"blitzSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Saw, .f0 = 2400, .f1 = 300, .attack = .001, .sustain = .02, .decay = .2, .volume = .45,
                    .lowpassHz = 6000});
         Render(b, {.wave = W::Noise, .f0 = 9000, .f1 = 3000, .attack = .001, .sustain = .02, .decay = .15,
                    .volume = .35, .highpassHz = 1500});
         // Seed 7 gives this burst its own noise; the default seed would draw the same random
         // levels as the burst above, which is still fading at .08 s.
         Render(b, {.at = .08, .wave = W::Noise, .f0 = 7000, .f1 = 2000, .attack = .001, .sustain = .01,
                    .decay = .12, .volume = .25, .highpassHz = 1500}, 7);
       }},
      {"ElecSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Square, .f0 = 220, .f1 = 440, .attack = .01, .sustain = .25, .decay = .15,
                    .volume = .35, .duty = .3, .vibratoDepth = .08, .vibratoHz = 30, .lowpassHz = 4000});
         // Equal times and an equal slide ratio keep this an octave below the square, apart from
         // the vibrato. The 30 and 25 Hz wobbles drift in and out of step five times a second.
         Render(b, {.wave = W::Saw, .f0 = 110, .f1 = 220, .attack = .01, .sustain = .25, .decay = .15, .volume = .25,
                    .vibratoDepth = .05, .vibratoHz = 25, .lowpassHz = 3000});
       }},
      {"UnswapSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Triangle, .f0 = 520, .f1 = 330, .attack = .003, .sustain = .04, .decay = .08, .volume = .6});
         // Starts .033 s before the first tone ends at .123 s, so the two overlap without a gap.
         Render(b, {.at = .09, .wave = W::Triangle, .f0 = 420, .f1 = 300, .attack = .003, .sustain = .03,
                    .decay = .07, .volume = .45});
       }},
      {"IceSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Noise, .f0 = 9000, .f1 = 5000, .attack = .001, .sustain = .01, .decay = .12,
                    .volume = .4, .highpassHz = 3000});
         Render(b, {.wave = W::Sine, .f0 = 2637, .attack = .001, .sustain = .02, .decay = .35, .volume = .3});
         Render(b, {.at = .02, .wave = W::Sine, .f0 = 3520, .attack = .001, .sustain = .01, .decay = .3, .volume = .2});
       }},
      {"LockSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Square, .f0 = 200, .f1 = 140, .attack = .001, .sustain = .02, .decay = .08,
                    .volume = .5, .duty = .4, .lowpassHz = 2000});
         Render(b, {.wave = W::Noise, .f0 = 3000, .attack = .001, .sustain = .01, .decay = .06, .volume = .3});
         // This tone and the next start together, nearly a fifth apart; the lower one has the
         // longer decay and rings on last.
         Render(b, {.at = .03, .wave = W::Sine, .f0 = 1250, .attack = .001, .sustain = .02, .decay = .25, .volume = .25});
         Render(b, {.at = .03, .wave = W::Sine, .f0 = 1870, .attack = .001, .sustain = .02, .decay = .2, .volume = .15});
       }},
      {"ClickSound",
       [](Buffer& b) {
         // Only .039 s long, about 1720 samples, so the 220-sample fade in MakeEffect takes up an
         // eighth of it.
         Render(b, {.wave = W::Square, .f0 = 1400, .f1 = 900, .attack = .001, .sustain = .008, .decay = .03,
                    .volume = .4, .lowpassHz = 5000});
       }},
      {"PassSound",
       [](Buffer& b) {
         // f0 is left out because Arpeggio sets it for each note. A note lasts .185 s against a
         // gap of .11 s, so neighbours overlap.
         Tone s{.wave = W::Square, .attack = .005, .sustain = .06, .decay = .12, .volume = .35, .duty = .25,
                .lowpassHz = 5000};
         Arpeggio(b, {72, 76, 79, 84}, .11, s, .6);
         Tone o{.wave = W::Sine, .attack = .005, .sustain = .06, .decay = .12, .volume = .2};
         // The same figure 12 semitones up; gap and last decay must match the call above for each
         // sine to double its square.
         Arpeggio(b, {84, 88, 91, 96}, .11, o, .6);
       }},
      {"FailSound",
       [](Buffer& b) {
         Tone s{.wave = W::Saw, .attack = .01, .sustain = .15, .decay = .08, .volume = .35, .lowpassHz = 2500};
         // lastDecay equals the shape's own decay, so the third note is not drawn out. The slide
         // below takes the fourth place in the rhythm, at 3 * .22 = .66 s.
         Arpeggio(b, {67, 66, 65}, .22, s, .08);
         Render(b, {.at = .66, .wave = W::Saw, .f0 = N(64), .f1 = N(62), .attack = .01, .sustain = .3, .decay = .4,
                    .volume = .35, .vibratoDepth = .015, .vibratoHz = 5, .lowpassHz = 2500});
       }},
      {"NoMoreSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Noise, .f0 = 800, .f1 = 6000, .attack = .2, .sustain = .1, .decay = .3, .volume = .35,
                    .lowpassHz = 5000});
         Render(b, {.wave = W::Triangle, .f0 = 660, .f1 = 220, .attack = .01, .sustain = .2, .decay = .35, .volume = .35});
       }},
      {"wrongAnswer",
       [](Buffer& b) {
         // Each buzz lasts .175 s, so a second start at .2 s leaves .025 s of silence between
         // them.
         for (double at : {0.0, 0.2})
           Render(b, {.at = at, .wave = W::Square, .f0 = 155, .f1 = 150, .attack = .005, .sustain = .12,
                      .decay = .05, .volume = .4, .lowpassHz = 1800});
       }},
      {"correctCode",
       [](Buffer& b) {
         Render(b, {.wave = W::Sine, .f0 = 880, .attack = .003, .sustain = .05, .decay = .2, .volume = .45});
         Render(b, {.at = .12, .wave = W::Sine, .f0 = 1318.5, .attack = .003, .sustain = .06, .decay = .35, .volume = .45});
         // A faint square at the same pitch and start adds overtones to the onset, then stops
         // after .133 s while the sine goes on to .413 s.
         Render(b, {.at = .12, .wave = W::Square, .f0 = 1318.5, .attack = .003, .sustain = .03, .decay = .1,
                    .volume = .08, .duty = .25});
       }},
      {"SpinningSound",
       [](Buffer& b) {
         // Blips climb in 60 Hz steps from 600 to 1260 Hz, each .051 s long with .019 s of silence
         // before the next. 600.0 keeps the sum a double; an int sum would be a narrowing
         // conversion, which braces reject.
         for (int i = 0; i < 12; ++i)
           Render(b, {.at = i * .07, .wave = W::Square, .f0 = 600.0 + i * 60, .attack = .001, .sustain = .01,
                      .decay = .04, .volume = .3, .duty = .25, .lowpassHz = 5000});
       }},
      {"ChangePrice",
       [](Buffer& b) {
         Render(b, {.wave = W::Square, .f0 = 988, .attack = .002, .sustain = .05, .decay = .02, .volume = .3,
                    .lowpassHz = 6000});
         Render(b, {.at = .07, .wave = W::Square, .f0 = 1319, .attack = .002, .sustain = .1, .decay = .35,
                    .volume = .3, .lowpassHz = 6000});
         Render(b, {.at = .07, .wave = W::Sine, .f0 = 2637, .attack = .002, .sustain = .02, .decay = .3, .volume = .15});
       }},
      {"CallBackSuccess",
       [](Buffer& b) {
         Tone s{.wave = W::Sine, .attack = .002, .sustain = .02, .decay = .3, .volume = .3};
         // Notes of .322 s at a gap of .05 s pile up, so all five sound together once the last one
         // starts at .2 s.
         Arpeggio(b, {84, 88, 91, 96, 100}, .05, s, .5);
         Render(b, {.wave = W::Triangle, .f0 = N(72), .attack = .005, .sustain = .1, .decay = .4, .volume = .25});
       }},
      {"ButtonMove",
       [](Buffer& b) {
         // Render applies the low-pass and then the high-pass, which together leave mainly the
         // band from 400 to 3500 Hz.
         Render(b, {.wave = W::Noise, .f0 = 2000, .f1 = 5000, .attack = .06, .sustain = .02, .decay = .12,
                    .volume = .3, .lowpassHz = 3500, .highpassHz = 400});
       }},
      {"TimeBonus",
       [](Buffer& b) {
         Render(b, {.wave = W::Square, .f0 = 1800, .attack = .001, .sustain = .005, .decay = .03, .volume = .3});
         Render(b, {.at = .12, .wave = W::Square, .f0 = 1200, .attack = .001, .sustain = .005, .decay = .03, .volume = .3});
         Render(b, {.at = .25, .wave = W::Sine, .f0 = 523, .f1 = 1046, .attack = .01, .sustain = .15, .decay = .15,
                    .volume = .4, .vibratoDepth = .02, .vibratoHz = 6});
       }},
      {"StarMove",
       [](Buffer& b) {
         Render(b, {.wave = W::Sine, .f0 = 600, .f1 = 1800, .attack = .02, .sustain = .15, .decay = .2, .volume = .45,
                    .vibratoDepth = .03, .vibratoHz = 12});
         // An octave above the sine at both ends, but .32 s long against .37 s, so it slides
         // slightly faster and stops first.
         Render(b, {.wave = W::Triangle, .f0 = 1200, .f1 = 3600, .attack = .02, .sustain = .1, .decay = .2, .volume = .15});
       }},
      {"Bravo12",
       [](Buffer& b) {
         Tone s{.wave = W::Square, .attack = .005, .sustain = .07, .decay = .1, .volume = .3, .duty = .25,
                .lowpassHz = 5000};
         Arpeggio(b, {79, 84, 88}, .1, s, .5);
       }},
      {"Bravo3",
       [](Buffer& b) {
         Tone s{.wave = W::Square, .attack = .005, .sustain = .06, .decay = .08, .volume = .28, .duty = .25,
                .lowpassHz = 5000};
         Arpeggio(b, {72, 76, 79, 84, 88}, .09, s, .1);
         // One shared start time makes these notes a chord. It enters at .47 s, under the tail of
         // the run's last note, which ends at .525 s.
         for (int note : {84, 88, 91})
           Render(b, {.at = .47, .wave = W::Sine, .f0 = N(note), .attack = .01, .sustain = .3, .decay = .7,
                      .volume = .22, .vibratoDepth = .006, .vibratoHz = 5});
         Render(b, {.at = .47, .wave = W::Square, .f0 = N(72), .attack = .01, .sustain = .3, .decay = .6,
                    .volume = .15, .duty = .5, .lowpassHz = 2500});
       }},
      {"Moveui",
       [](Buffer& b) {
         Render(b, {.wave = W::Noise, .f0 = 3000, .f1 = 8000, .attack = .03, .sustain = .02, .decay = .08,
                    .volume = .25, .highpassHz = 1500});
       }},
      {"CameraSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Noise, .f0 = 10000, .attack = .001, .sustain = .005, .decay = .03, .volume = .5,
                    .highpassHz = 2000});
         // The first click is over at .036 s, so there is silence until this one. Seed 3 keeps its
         // noise from repeating the first.
         Render(b, {.at = .09, .wave = W::Noise, .f0 = 5000, .attack = .001, .sustain = .01, .decay = .05,
                    .volume = .45, .highpassHz = 1000}, 3);
         Render(b, {.at = .09, .wave = W::Square, .f0 = 300, .attack = .001, .sustain = .01, .decay = .03, .volume = .2});
       }},
      {"BlingSound",
       [](Buffer& b) {
         // Three sines at about 1 : 1.5 : 2 start together; the higher ones decay sooner, so the
         // sound mellows towards 1760 Hz.
         Render(b, {.wave = W::Sine, .f0 = 1760, .attack = .001, .sustain = .02, .decay = .5, .volume = .4});
         Render(b, {.wave = W::Sine, .f0 = 2637, .attack = .001, .sustain = .02, .decay = .4, .volume = .25});
         Render(b, {.wave = W::Sine, .f0 = 3520, .attack = .001, .sustain = .01, .decay = .3, .volume = .15});
         Render(b, {.wave = W::Square, .f0 = 1760, .attack = .001, .sustain = .01, .decay = .05, .volume = .1});
       }},
      {"EffectSound",
       [](Buffer& b) {
         Render(b, {.wave = W::Sine, .f0 = 400, .f1 = 1600, .attack = .05, .sustain = .3, .decay = .3, .volume = .4,
                    .vibratoDepth = .05, .vibratoHz = 7});
         // Times, slide ratio and vibrato equal those of the sine, so this stays an octave above
         // it throughout; change them in both or they drift apart.
         Render(b, {.wave = W::Triangle, .f0 = 800, .f1 = 3200, .attack = .05, .sustain = .3, .decay = .3,
                    .volume = .15, .vibratoDepth = .05, .vibratoHz = 7});
       }},
      {"Win",
       [](Buffer& b) {
         Tone s{.wave = W::Square, .attack = .005, .sustain = .08, .decay = .05, .volume = .3, .duty = .5,
                .lowpassHz = 4000};
         // The last note is silent by .495 s, just before everything below enters at .5 s. A new
         // gap or note count means moving those start times too.
         Arpeggio(b, {67, 72, 76, 79}, .12, s, .05);
         for (int note : {72, 76, 79, 84})
           Render(b, {.at = .5, .wave = W::Saw, .f0 = N(note), .attack = .02, .sustain = .5, .decay = .8,
                      .volume = .14, .vibratoDepth = .005, .vibratoHz = 5, .lowpassHz = 3000});
         Render(b, {.at = .5, .wave = W::Sine, .f0 = 150, .f1 = 45, .attack = .001, .sustain = .02, .decay = .3,
                    .volume = .6});
         Render(b, {.at = .5, .wave = W::Noise, .f0 = 6000, .attack = .001, .sustain = .02, .decay = .5, .volume = .2,
                    .highpassHz = 3000}, 5);
       }},
  };
  return r;
}

}  // namespace

Buffer MakeEffect(const std::string& name) {
  auto it = Recipes().find(name);
  if (it == Recipes().end()) throw std::runtime_error("no recipe for effect " + name);
  Buffer b;
  it->second(b);
  // Scaling waits until all tones are mixed, since only then is the peak known. The fade after it
  // can only lower samples, so none exceeds kEffectPeak.
  Normalize(b, kEffectPeak);
  FadeTail(b, 0.005);
  return b;
}

}  // namespace soundgen
