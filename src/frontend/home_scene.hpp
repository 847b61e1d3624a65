// The home scene: title, the Arcade and Classic buttons, menu music.
#pragma once
#include <functional>

#include "engine/component.hpp"

namespace gf {
class GameObject;
}  // namespace gf

// Sets the time scale back to 1 when made and starts the menu music when it starts.
class Home : public gf::Component {
 public:
  void Awake() override;
  void Start() override;
};

// The mode buttons. Each shows the loading overlay and leaves after a short game-time wait.
class Menumove : public gf::Component {
 public:
  // The visible child of the loading overlay, found by its tag.
  gf::GameObject* LoadingPanel = nullptr;
  static inline double leaveDelay = 2.0;

  // Starts a Classic game: sets the Classic level record and loads the play scene. Set by the
  // app; without it the Classic button only logs.
  static inline std::function<void()> onClassic;
  // The services facade's start (banner, notification, leaderboards), 1 s after each home load.
  static inline std::function<void()> onInitServices;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    leaveDelay = 2.0;
    onClassic = nullptr;
    onInitServices = nullptr;
  }

  void Awake() override;
  void LoadArcadeScene();
  void LoadClassicScene();

 private:
  gf::Routine InitServicesLater();
  gf::Routine LeaveFor(bool arcade);
  bool leaving_ = false;
};

void BuildHomeScene();
// The click sound of every home button; silent when there is no sound player.
void PlayClickSound();
