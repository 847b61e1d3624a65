// Game scripts (--script): taps, keys, typing, drags, waits and checks, one step a line.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ScriptLine {
  int number = 0;         // 1-based line in the file
  std::string verb;       // "wait", "tap", ... or a verb other parts of the game added
  std::vector<std::string> args;
  std::string rest;       // everything after the verb, as written (for "type" and added verbs)
};

struct ScriptParse {
  std::vector<ScriptLine> lines;
  std::string error;  // "LINE: why" for the first bad line; empty when the script is good
  bool ok() const { return error.empty(); }
};

// Reads a script's text. Blank lines and everything after '#' are skipped; every step's
// arguments are checked here, so a bad script fails before anything runs.
ScriptParse ParseScript(const std::string& text);

// The comparisons of "until" and "expect": OP is ==, !=, <, <=, >, >= or contains. Numbers
// compare as numbers, true/false as booleans, anything else as text. Fills why when the
// comparison cannot be made.
bool CompareReportValue(const nlohmann::ordered_json& field, const std::string& op, const std::string& value,
                        std::string* why = nullptr);

class ScriptDriver {
 public:
  explicit ScriptDriver(std::vector<ScriptLine> lines);
  ~ScriptDriver();

  // Runs between frames, after the backend's own input: feeds this frame's events.
  void Feed();
  bool finished() const { return finished_; }
  bool failed() const { return !failure_.empty(); }
  // "script:LINE: why", for stderr.
  const std::string& failure() const { return failure_; }
  // A step wants a picture of the last frame drawn: the program saves it and says how it went.
  std::optional<std::string> TakeScreenshotRequest();
  void ScreenshotDone(bool ok);

 private:
  struct State;
  void Fail(const std::string& why);
  bool Step(const ScriptLine& line);  // true when the step is over
  std::vector<ScriptLine> lines_;
  size_t at_ = 0;
  std::unique_ptr<State> s_;
  bool finished_ = false;
  std::string failure_;
};
