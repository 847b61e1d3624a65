// What a board object shows: a picture name from the art set, an animation clip and an int
// "state" parameter. The render layer draws from these; the rules only read and write them.
#pragma once
#include <string>

#include "engine/engine.hpp"

class BoardPicture : public gf::Component {
 public:
  std::string picture;  // art name, empty for none
  bool shown = true;    // false hides the object's own picture (overlays still draw)
  std::string clip;     // animation clip now playing, empty for none
  int state = 100;      // animator "state" parameter (100 idle, 101 hint, 103 landed, 10..13 nudges)
  // Counted so that the drawing sees a clip or state set again to the same value.
  int clipPlays = 0;
  int stateSets = 0;

  void PlayClip(const std::string& name) {
    clip = name;
    ++clipPlays;
  }
  void SetState(int s) {
    state = s;
    ++stateSets;
  }
};
