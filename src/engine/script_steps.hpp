// Script steps other parts of the game add to the --script driver ("web" in a checkout, say).
#pragma once
#include <functional>
#include <map>
#include <string>

namespace gf {

struct ScriptStepResult {
  enum class State { Running, Done, Failed };
  State state = State::Done;
  std::string why;  // for Failed: what went wrong, shown with the script's line number
  static ScriptStepResult Running() { return {State::Running, {}}; }
  static ScriptStepResult Done() { return {State::Done, {}}; }
  static ScriptStepResult Failed(std::string why) { return {State::Failed, std::move(why)}; }
};

class ScriptSteps {
 public:
  // Called once a frame with the rest of the script line until it returns Done or Failed;
  // frame counts 0, 1, 2 … for the same step, so a step can start work on 0 and poll after.
  using Step = std::function<ScriptStepResult(const std::string& args, int frame)>;
  static void Register(const std::string& verb, Step step) { Steps()[verb] = std::move(step); }
  // Forgets every step added (tests start each game with none).
  static void Clear() { Steps().clear(); }
  static const Step* Find(const std::string& verb) {
    auto it = Steps().find(verb);
    return it == Steps().end() ? nullptr : &it->second;
  }

 private:
  static std::map<std::string, Step>& Steps() {
    static std::map<std::string, Step> steps;
    return steps;
  }
};

}  // namespace gf
