// The auto-player's end of a level: it plays the result panel as a tester would, then ends the run.
#pragma once
#include "engine/engine.hpp"

// Kept across scene loads. Once the level is won or lost and its panel has opened, a won Arcade
// level is recorded through the panel's Next button (which opens the next level in the progress
// record); the outcome of the level played is kept for --report and the program quits.
class AutoplayFinish : public gf::Component {
 public:
  void Update() override;

 private:
  gf::Routine Finish();
  bool started_ = false;
};

void StartAutoplayFinish();
