/*
 * Writes a run's settings, frame lengths, screen sizes and input events as lines of text, reads
 * them back, and records or replays them from inside the world's input step. While recording, the
 * header goes out first; then FrameSeconds adds changed lengths, PollStep changed screen sizes and
 * the input observer the events, until Finish closes the file. For a replay, ParseTape builds a
 * Tape, StartReplay keeps it and PollStep feeds its events back. PollStep and the observer go by
 * frame_, so BeginFrame has to run before a frame's input step.
 */
#include "app/input_tape.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "engine/engine.hpp"

namespace {

constexpr const char* kMagic = "gemfall-record 1";

// Indexed by the numeric value of gf::Key when writing and cast back from the index when reading,
// so the order here must match the enum.
const char* kKeyNames[] = {"escape", "space", "a", "s", "d", "down", "up", "left", "right",
                           "f11", "return", "backspace", "tab", "other"};
constexpr int kKeyCount = int(sizeof kKeyNames / sizeof kKeyNames[0]);

// Exact, locale-free float text: the hex form reads back to the same bits.
std::string Exact(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

bool ReadDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The number has to use up the whole word, so 1.5x is refused, as are infinities and NaN.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

bool ReadInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll clamps a number too large for 64 bits instead of failing here, so callers do their own
  // range checks.
  out = std::strtoll(s.c_str(), &end, 10);
  return end == s.c_str() + s.size();
}

std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  // An empty text becomes a dash, because Words would drop an empty word and the line would be one
  // short.
  return out.empty() ? "-" : out;
}

bool Unhex(const std::string& s, std::string& out) {
  out.clear();
  if (s == "-") return true;
  if (s.size() % 2) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    int v = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char c = s[i + k];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else return false;
    }
    out += char(v);
  }
  return true;
}

std::string EventLine(int64_t frame, const gf::InputEvent& e) {
  using K = gf::InputEvent::Kind;
  const std::string f = std::to_string(frame);
  switch (e.kind) {
    case K::Press: return "press " + f + " " + Exact(e.pos.x) + " " + Exact(e.pos.y);
    case K::Release: return "release " + f + " " + Exact(e.pos.x) + " " + Exact(e.pos.y);
    case K::Move: return "move " + f + " " + Exact(e.pos.x) + " " + Exact(e.pos.y);
    case K::Key: return "key " + f + " " + kKeyNames[int(e.key)];
    case K::Text: return "text " + f + " " + Hex(e.text);
    case K::Scroll: return "scroll " + f + " " + Exact(e.scroll);
  }
  return {};
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

std::string HeaderText(const TapeSettings& s) {
  std::string t = std::string(kMagic) + "\n";
  t += "seed " + std::to_string(s.seed) + "\n";
  if (s.level) t += "level " + std::to_string(*s.level) + "\n";
  if (s.classic) t += "classic\n";
  if (!s.scene.empty()) t += "scene " + Hex(s.scene) + "\n";
  t += "screen " + std::to_string(s.screenWidth) + " " + std::to_string(s.screenHeight) + "\n";
  if (s.autoplayHint) t += "autoplay-hint\n";
  if (s.autoplayFinish) t += "autoplay-finish\n";
  return t;
}

}  // namespace

std::string TapeText(const Tape& tape) {
  std::string t = HeaderText(tape.settings);
  // A negative start differs from real lengths, so frame 0 gets a dt line; ParseTape refuses a
  // record whose first dt comes later.
  double last = -1;
  size_t ev = 0;
  for (size_t f = 0; f < tape.frameSeconds.size(); ++f) {
    if (auto s = tape.screens.find(int64_t(f)); s != tape.screens.end())
      t += "screen-at " + std::to_string(f) + " " + std::to_string(s->second.first) + " " + std::to_string(s->second.second) + "\n";
    if (tape.frameSeconds[f] != last) {
      last = tape.frameSeconds[f];
      t += "dt " + std::to_string(f) + " " + Exact(last) + "\n";
    }
    for (; ev < tape.events.size() && tape.events[ev].frame <= int64_t(f); ++ev)
      t += EventLine(tape.events[ev].frame, tape.events[ev].event) + "\n";
  }
  for (; ev < tape.events.size(); ++ev) t += EventLine(tape.events[ev].frame, tape.events[ev].event) + "\n";
  if (tape.endFrames) t += "end " + std::to_string(*tape.endFrames) + "\n";
  return t;
}

// Frame numbers may repeat but not go back: dt and event lines move lastFrame forward, and later
// lines are checked against it. The first bad line ends the parse.
std::optional<Tape> ParseTape(const std::string& text, std::string* error) {
  Tape tape;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) -> std::optional<Tape> {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  if (!std::getline(in, line) || line != kMagic) {
    number = 1;
    return fail("not a gemfall record");
  }
  number = 1;
  int64_t lastFrame = 0;
  double dt = -1;
  // Frame lengths are written only where they change; fill the frames up to f with the last one.
  auto growTo = [&](int64_t f) { while (int64_t(tape.frameSeconds.size()) < f) tape.frameSeconds.push_back(dt); };
  constexpr int64_t kMaxFrames = int64_t(60) * 60 * 60 * 24;  // a day at 60 frames a second
  while (std::getline(in, line)) {
    ++number;
    auto w = Words(line);
    if (w.empty()) continue;
    const std::string& k = w[0];
    int64_t n = 0, m = 0, f = 0;
    if (k == "seed" && w.size() == 2) {
      // ReadInt checks form and sign here; a seed above the signed range clamps n but passes, and
      // strtoull then reads the full 64 bits.
      if (!ReadInt(w[1], n) || n < 0) return fail("bad seed");
      tape.settings.seed = uint64_t(std::strtoull(w[1].c_str(), nullptr, 10));
    } else if (k == "level" && w.size() == 2) {
      if (!ReadInt(w[1], n) || n < 1 || n > 297) return fail("bad level");
      tape.settings.level = int(n);
    } else if (k == "classic" && w.size() == 1) {
      tape.settings.classic = true;
    } else if (k == "scene" && w.size() == 2) {
      if (!Unhex(w[1], tape.settings.scene)) return fail("bad scene");
    } else if ((k == "screen" && w.size() == 3) || (k == "screen-at" && w.size() == 4)) {
      // Index of the width word: screen-at has a frame number before it.
      const size_t o = k == "screen" ? 1 : 2;
      if (k == "screen-at" && (!ReadInt(w[1], f) || f < lastFrame || f > kMaxFrames)) return fail("bad frame");
      if (!ReadInt(w[o], n) || !ReadInt(w[o + 1], m) || n < 1 || m < 1 || n > 16384 || m > 16384) return fail("bad screen size");
      if (k == "screen") {
        tape.settings.screenWidth = int(n);
        tape.settings.screenHeight = int(m);
      } else {
        tape.screens[f] = {int(n), int(m)};
      }
    } else if (k == "autoplay-hint" && w.size() == 1) {
      tape.settings.autoplayHint = true;
    } else if (k == "autoplay-finish" && w.size() == 1) {
      tape.settings.autoplayFinish = true;
    } else if (k == "dt" && w.size() == 3) {
      if (!ReadInt(w[1], f) || f < lastFrame || f > kMaxFrames) return fail("bad frame");
      double v;
      if (!ReadDouble(w[2], v) || !(v >= 0 && v <= 10)) return fail("bad frame length");
      if (dt < 0 && f != 0) return fail("the first frame has no length");
      // Frames before f still belong to the old length, so they are filled before dt changes:
      // after dt 0 and dt 3, frames 0 to 2 get the first length.
      growTo(f);
      dt = v;
      lastFrame = f;
    } else if (k == "end" && w.size() == 2) {
      if (!ReadInt(w[1], n) || n < lastFrame || n > kMaxFrames) return fail("bad end");
      tape.endFrames = n;
    } else if (k == "press" || k == "release" || k == "move" || k == "key" || k == "text" || k == "scroll") {
      using K = gf::InputEvent::Kind;
      TapeEvent e;
      if (w.size() < 3 || !ReadInt(w[1], f) || f < lastFrame || f > kMaxFrames) return fail("bad frame");
      e.frame = f;
      lastFrame = f;
      if (k == "press" || k == "release" || k == "move") {
        double x, y;
        if (w.size() != 4 || !ReadDouble(w[2], x) || !ReadDouble(w[3], y)) return fail("bad pointer position");
        e.event.kind = k == "press" ? K::Press : k == "release" ? K::Release : K::Move;
        e.event.pos = {float(x), float(y)};
      } else if (k == "key") {
        int i = 0;
        while (i < kKeyCount && w[2] != kKeyNames[i]) ++i;
        if (w.size() != 3 || i == kKeyCount) return fail("unknown key");
        e.event.kind = K::Key;
        e.event.key = gf::Key(i);
      } else if (k == "text") {
        if (w.size() != 3 || !Unhex(w[2], e.event.text)) return fail("bad text");
        e.event.kind = K::Text;
      } else {
        double s;
        if (w.size() != 3 || !ReadDouble(w[2], s)) return fail("bad scroll");
        e.event.kind = K::Scroll;
        e.event.scroll = float(s);
      }
      tape.events.push_back(std::move(e));
    } else {
      return fail("unknown entry '" + k + "'");
    }
  }
  if (dt < 0) return fail("no frame lengths");
  // The frame of the last entry needs a length too, so a record cut off with its last event in
  // frame 7 gets 8 frames.
  growTo(std::max(lastFrame + 1, tape.endFrames.value_or(0)));
  // An event in frame 5 followed by end 5 fills 6 frames, and the end line cuts them to 5.
  if (tape.endFrames && int64_t(tape.frameSeconds.size()) > *tape.endFrames) tape.frameSeconds.resize(size_t(*tape.endFrames));
  return tape;
}

InputTape& InputTape::Get() {
  static InputTape t;
  return t;
}

bool InputTape::StartRecording(const std::string& path, const TapeSettings& settings, std::string* error) {
  out_ = std::fopen(path.c_str(), "wb");
  if (!out_) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  std::fputs(HeaderText(settings).c_str(), out_);
  // The header already holds this size, so PollStep writes a screen-at line just for later
  // changes.
  lastW_ = settings.screenWidth;
  lastH_ = settings.screenHeight;
  gf::Input::observer = [this](const gf::InputEvent& e) { Write(EventLine(frame_, e)); };
  return true;
}

void InputTape::StartReplay(Tape tape) {
  replay_ = std::move(tape);
  nextEvent_ = 0;
}

void InputTape::Install() {
  auto& world = gf::World::Get();
  auto display = world.pollInput;
  // The order matters: the display and extraInput gather input first, so that a replay can drop it
  // in PollStep. extraInput is looked up at call time and may be set after Install.
  world.pollInput = [this, display] {
    if (display) display();
    if (extraInput) extraInput();
    PollStep();
  };
}

void InputTape::PollStep() {
  if (replay_) {
    // The live device's input is dropped: the record's is the run's. The window still takes its
    // quit and resizes, but the game sees the recorded screen.
    gf::Input::BeginFrame();
    // upper_bound finds the first change after this frame, and one step back is the size in force:
    // with changes at 10 and 50, frame 30 uses the one at 10. With no earlier change, the header's
    // size holds.
    auto s = replay_->screens.upper_bound(frame_);
    if (s == replay_->screens.begin()) {
      gf::Screen::width = replay_->settings.screenWidth;
      gf::Screen::height = replay_->settings.screenHeight;
    } else {
      --s;
      gf::Screen::width = s->second.first;
      gf::Screen::height = s->second.second;
    }
    // Events of frames already past are skipped, not fed late, and nextEvent_ moves only forward.
    for (; nextEvent_ < replay_->events.size() && replay_->events[nextEvent_].frame <= frame_; ++nextEvent_)
      if (replay_->events[nextEvent_].frame == frame_) gf::Input::Feed(replay_->events[nextEvent_].event);
    return;
  }
  if (out_ && (gf::Screen::width != lastW_ || gf::Screen::height != lastH_)) {
    lastW_ = gf::Screen::width;
    lastH_ = gf::Screen::height;
    Write("screen-at " + std::to_string(frame_) + " " + std::to_string(lastW_) + " " + std::to_string(lastH_));
  }
  // Events for one frame leave in the order they were sent, since a multimap keeps equal keys in
  // insertion order. The event is copied and erased before Feed, so a Send made from inside Feed
  // cannot upset the loop.
  while (!sent_.empty() && sent_.begin()->first <= frame_) {
    gf::InputEvent e = sent_.begin()->second;
    sent_.erase(sent_.begin());
    gf::Input::Feed(e);
  }
}

double InputTape::FrameSeconds(int64_t f, double live) {
  double s = live;
  // A replay that runs past its record goes on at 1/60 s a frame.
  if (replay_) s = f < int64_t(replay_->frameSeconds.size()) ? replay_->frameSeconds[size_t(f)] : 1.0 / 60;
  if (out_ && s != lastSeconds_) {
    lastSeconds_ = s;
    Write("dt " + std::to_string(f) + " " + Exact(s));
  }
  return s;
}

std::optional<int64_t> InputTape::ReplayFrames() const {
  if (!replay_) return std::nullopt;
  // The end line decides when there is one; otherwise the count is that of the frame lengths
  // ParseTape filled in.
  if (replay_->endFrames) return replay_->endFrames;
  return int64_t(replay_->frameSeconds.size());
}

void InputTape::Send(int64_t f, const gf::InputEvent& e) {
  if (replay_) return;  // the record already holds what the sender did
  sent_.emplace(f, e);
}

void InputTape::Write(const std::string& line) {
  if (!out_) return;
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
}

// Without an open recording this does nothing, so it can be called after a replay or a second
// time. The observer goes with the file, so later events no longer reach Write.
void InputTape::Finish(int64_t frames) {
  if (!out_) return;
  Write("end " + std::to_string(frames));
  std::fclose(out_);
  out_ = nullptr;
  gf::Input::observer = nullptr;
}
