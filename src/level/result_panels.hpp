// The win, lose and pause panels of the play scene, and the Classic chain.
#pragma once
#include <cstdint>
#include <string>

#include "engine/component.hpp"
#include "progress/player.hpp"

namespace gf {
class GameObject;
}  // namespace gf

// Stars for a final score: 3 above 50,000, 2 above 35,000, else 1.
int StarsForScore(int64_t score);
// Whole seconds left x 500.
int64_t TimeBonusFor(float secondsLeft);
// A 64-bit score as the 32-bit "Best": clamped, never wrapped.
int32_t ClampToInt32(int64_t v);
// The stored "ClassicHightScore"; 0 when absent or not a number.
int64_t StoredClassicHighScore();
// A new Classic game from level 1 (home screen, lose panel's Restart).
void classicmode();

class WinUI : public gf::Component {
 public:
  std::string scoreTxt, timeBonusTxt, hiScoreTxt, CoinsRewardtxt;
  int64_t score = 0;
  int64_t timeBonus = 0;
  int CoinsReward = 0;
  int coinRewardFinal = 0;
  bool isLoaddonee = false;
  int stars = 0;  // stars lit by the last grading
  gf::GameObject* gems = nullptr;
  gf::GameObject* starObjs[3] = {};  // the panel's three stars

  int setStar(int64_t finalScore);
  void ClickedNextBtn();
  void ClickedRestartBtn();
  void ClickedHomeBtn();
  // Moves MapLoader::MapPlayer on to the level after the recorded win and returns the scene
  // Next loads. Records nothing: the win was recorded when the panel opened.
  std::string SavePlayer();
  // This panel's win has been granted and recorded (once per won level).
  bool winRecorded = false;

  void OnEnable() override;

 private:
  void ShowStars(int n);
  gf::Routine RatingPrompt(int level);
  // Stars, best score and the next level's unlock into the record, in one write.
  void RecordWin();
  Player next_;
  std::string nextScene_;
};

class LoseUI : public gf::Component {
 public:
  std::string scoreTxt, hiScoreTxt, CoinsRewardtxt;
  gf::GameObject* gems = nullptr;

  void ClickedRestartBtn();
  void ClickedHomeBtn();
  void OnEnable() override;
};

class PauseUI : public gf::Component {
 public:
  gf::GameObject* RestartBtn = nullptr;
  gf::GameObject* gems = nullptr;

  void ClickedResumeBtn();
  void ClickedRestartBtn();
  void ClickedHomeBtn();
  void OnEnable() override;
};
