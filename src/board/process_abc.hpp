// ProcessABC: the refill driver (drop delay, refill pass) and the star request and placement.
#pragma once
#include "engine/engine.hpp"

class ProcessABC : public gf::Component {
 public:
  static inline float DropTimer = 0;
  static inline bool showstar = false;
  static inline ProcessABC* Instance = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    DropTimer = 0;
    showstar = false;
    Instance = nullptr;
  }

  bool isdroped = true;
  bool one = false;
  gf::PrefabRef star;     // star overlay
  gf::PrefabRef stareff;  // flying star
  gf::GameObject* starFrom = nullptr;  // where the flying star sets off

  static bool ColumnNull(int x);
  static int MaxCell(int x);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void ShowStar();

 private:
  gf::Routine AddStarWin();
};
