// The star show of a won level: up to three stars appear one by one over the win panel, each
// with a sound, then a fanfare.
#pragma once
#include "engine/engine.hpp"

class vfxController {
 public:
  static inline int stars = 0;             // the count of the last show
  static inline gf::PrefabRef starShow;    // the star-show template (a scene value)
  static inline gf::Weak<gf::GameObject> ahead;  // the next show, made ahead and hidden
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    stars = 0;
    starShow = {};
    ahead = nullptr;
  }
  // Clears what is tagged "Effects" and starts a show of x stars: the one made ahead if there
  // is one, else a new one.
  static void ShowStarOfThisLevel(int x);
  // Makes the next show ahead, hidden and asleep, so that the win's frame only shows it.
  static void MakeAhead();
};

class starFxController : public gf::Component {
 public:
  static inline starFxController* current = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { current = nullptr; }
  gf::GameObject* starFX[3] = {nullptr, nullptr, nullptr};
  float delay = 0.5f;  // seconds between stars, and from the last star to the fanfare
  int currentEa = 0;   // stars shown so far
  int ea = 0;          // stars to show

  bool finished() const { return finished_; }
  // From the beginning: stars hidden, first one a delay away.
  void Restart();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  gf::Routine SoundLater();
  float countdown_ = 0;
  bool finished_ = false;
};
