// What a board object shows: a picture name from the art set, an animation clip and an int
// "state" parameter. The render layer draws from these; the rules only read and write them.
#pragma once
#include <string>

#include "engine/engine.hpp"

class BoardPicture;

// Told when a clip or a state is set, so the drawing needs no per-frame look.
class BoardPictureListener {
 public:
  virtual void OnClip(BoardPicture&) {}
  virtual void OnState(BoardPicture&) {}

 protected:
  ~BoardPictureListener() = default;
};

class BoardPicture : public gf::Component {
 public:
  std::string picture;  // art name, empty for none
  bool shown = true;    // false hides the object's own picture (overlays still draw)
  std::string clip;     // animation clip now playing, empty for none
  int state = 100;      // animator "state" parameter (100 idle, 101 hint, 103 landed, 10..13 nudges)
  // The view on the same object; it lets go of itself when it goes.
  BoardPictureListener* listener = nullptr;

  void PlayClip(const std::string& name) {
    clip = name;
    if (listener) listener->OnClip(*this);
  }
  // Set again to the same value (a second landing) is told again.
  void SetState(int s) {
    state = s;
    if (listener) listener->OnState(*this);
  }
};
