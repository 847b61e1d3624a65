// The run recorder and its replay: the seed, the settings that shape a run whatever the backend,
// each frame's length and every input event stamped with the frame it reached the game in.
#pragma once
#include <functional>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.hpp"

// What a run needs besides its input to play out the same way again.
struct TapeSettings {
  uint64_t seed = 0;
  std::optional<int> level;
  bool classic = false;
  std::string scene;
  int screenWidth = 540, screenHeight = 960;
  bool autoplayHint = false;   // the hint player acts without input, so it plays again
  bool autoplayFinish = false; // a finished auto-played level ends the run
};

struct TapeEvent {
  int64_t frame = 0;
  gf::InputEvent event;
};

// A whole record as read back.
struct Tape {
  TapeSettings settings;
  std::vector<double> frameSeconds;               // one per frame
  std::map<int64_t, std::pair<int, int>> screens; // screen size from that frame on
  std::vector<TapeEvent> events;                  // in frame order
  std::optional<int64_t> endFrames;               // absent when the recorded run was cut off
};

std::string TapeText(const Tape& tape);
// Reads a record; on failure returns nothing and says why (with the line number).
std::optional<Tape> ParseTape(const std::string& text, std::string* error);

// The frame loop's side: wraps World's input step so that events sent ahead (the bot's touches)
// arrive at the start of their frame, and records or replays them.
class InputTape {
 public:
  static InputTape& Get();

  // Recording: the file is written as the run goes and completed by Finish.
  bool StartRecording(const std::string& path, const TapeSettings& settings, std::string* error);
  void StartReplay(Tape tape);
  // Takes over World::pollInput (keeping the display's step inside it).
  void Install();
  // Input made by the program itself (a game script), fed after the device's each frame so a
  // record holds it like a player's.
  std::function<void()> extraInput;

  bool replaying() const { return replay_.has_value(); }
  // The length of frame f: recorded when replaying, else the display's.
  double FrameSeconds(int64_t f, double live);
  // Frames the replay runs; none outside a replay or for a record that was cut off.
  std::optional<int64_t> ReplayFrames() const;
  // Called before each frame runs.
  void BeginFrame(int64_t f) { frame_ = f; }
  int64_t frame() const { return frame_; }
  // Sends an event to arrive at the start of frame f (later than the current one).
  void Send(int64_t f, const gf::InputEvent& e);
  // Writes the end line; frames = how many frames ran.
  void Finish(int64_t frames);

 private:
  void PollStep();
  void Write(const std::string& line);

  std::FILE* out_ = nullptr;
  std::optional<Tape> replay_;
  size_t nextEvent_ = 0;
  std::multimap<int64_t, gf::InputEvent> sent_;
  int64_t frame_ = 0;
  double lastSeconds_ = -1;
  int lastW_ = -1, lastH_ = -1;
};
