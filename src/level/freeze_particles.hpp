// The freeze's particle effect: snow sparkles drifting down over the board while it plays.
#pragma once
#include <string>

#include "engine/component.hpp"
#include "engine/math.hpp"

class FreezeParticles : public gf::Component {
 public:
  std::string sprite = "art/effects/sparkle";
  gf::Vec2 area{7, 12};      // where flakes start, around this object
  float rate = 24;           // flakes a second
  float life = 2.5f;         // seconds a flake lives
  int sortingOrder = 15;

  void Play();
  void Stop();  // no new flakes; those on screen finish their fall
  bool isPlaying() const { return playing_; }
  int flakes() const;

  void Update() override;

 private:
  bool playing_ = false;
  float due_ = 0;
};
