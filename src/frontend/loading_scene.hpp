// The loading scene and the loading overlay kept across scenes while the next one is prepared.
#pragma once
#include <string>

#include "engine/singleton.hpp"

// The first copy becomes Instance and is kept across scene loads; later copies destroy their
// object. Its object carries the tag "LoadingPanel"; its first child is the picture shown while
// a scene loads.
class LoadingPanel : public gf::PersistentSingleton<LoadingPanel> {
 public:
  // Shows or hides the picture (the first child).
  void Show();
  void Hide();
  bool shown() const;

  // Seconds after the next scene has loaded before the picture hides itself, should that
  // scene not hide it first.
  static inline double hideAfterLoad = 0.5;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { hideAfterLoad = 0.5; }

  void Update() override;

 private:
  gf::GameObject* Picture() const;
  std::string shownIn_;  // the scene it was shown in
  double changedAt_ = -1;
};

// Loader of the loading scene: sets the time scale back to 1, waits 3.5 real-time seconds
// (so it leaves even when an advertisement left the game paused) and loads the home scene.
class Loadmainscene : public gf::Component {
 public:
  static inline double wait = 3.5;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { wait = 3.5; }
  void Start() override;

 private:
  gf::Routine Run();
};

// Builds the overlay when there is none yet (copies destroy themselves anyway).
void CreateLoadingPanel();
void BuildLoadingScene();
