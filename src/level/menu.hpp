// Menu: the play scene's top panel (object "TopPanel"): opening, clocks, score bar, gem texts,
// booster panel, and the end of a level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "level/effect_timer.hpp"

class WinUI;
class LoseUI;
class PauseUI;

class Menu : public gf::Component {
 public:
  // ---- process-wide state (the board clears IsWin / IsLose when the play scene loads) ----
  static inline bool isRun = false;
  static inline bool IsWin = false;
  static inline bool IsLose = false;
  static inline int64_t scorebar = 0;  // Classic score-bar points, 0..5001
  static inline int isUsedFreeze = 0;
  static inline int isBoom = 0;
  static inline int isRowLighting = 0;
  static inline int isColumnLighting = 0;
  static inline int isTimeBonus = 0;
  static inline int isGodLighting = 0;
  static inline int buyIAP = 0;
  static inline int isWatchAds = 0;

  // The controller on the scene object "TopPanel", or nullptr.
  static Menu* Find();

  // ---- panel state ----
  float timeBarFill = 1.0f;      // 0..1: Arcade time left share, Classic bar share
  float value = 5000.0f;         // Classic: points of a full bar
  std::string inforTxt;          // "TIME" or "SCORE"
  bool onetime = false;          // Classic: this level's end (loss or level-up) has begun
  float timeForEndless = 100.0f; // Classic clock, seconds
  std::string lvTxt[2];          // "Level" (Arcade) or "Home" (Classic)
  std::string timeShow;          // the clock text
  float xTime = 0.0f;            // full time when the panel started
  std::string _coinShop, _coinInPaused, _coinInMain;
  std::string _infortutTxt;      // tip line text
  bool tipShown = false;         // tip line visible
  bool isComingTime = false;     // low-time warning started
  bool isFreezeTime = false;     // clocks stand still
  bool swapShown = false;        // the Swap booster button (Arcade only)
  bool boosterPanelOn = false;   // booster panel slid in
  bool mainPanelOn = false, blurOn = false, decoOn = false;

  // Booster panel: prices on the labels (index 0 is Swap) and per-button state.
  static constexpr int kBoosters = 7;
  std::string prices[kBoosters];
  bool btnUsable[kBoosters] = {true, true, true, true, true, true, true};
  bool circleShown[kBoosters] = {};
  bool effectShown[kBoosters] = {};

  // Result panels, set by the scene builder.
  gf::GameObject* WinUIObj = nullptr;
  gf::GameObject* LoseUIObj = nullptr;
  gf::GameObject* PauseUIObj = nullptr;
  gf::GameObject* Swapobj = nullptr;
  gf::GameObject* LoadingPanel = nullptr;

  // ---- operations the board and the boosters call ----
  void Win();                      // the star has reached the bottom
  void timeinc(float t);           // add time (clock jewel, Time bonus booster)
  void scoreinc(long s);           // Classic: fill the score bar by s points
  void BonusTimeForProcessing(float t);
  void OpenLose();                 // the level is lost: flags, clock stop, lose panel "On"
  void OpenPause();                // shows the pause panel (the swap input's pause and back key)
  void UpdateCoinsTextInMain();
  void CheckForActiveAllItem();    // every booster usable, circles and glows hidden
  void CheckForChoosenBtns(int j); // only booster j usable, its circle and glow shown
  void ShowMainPanel();
  void ShowDeco();
  void HideDeco();
  void ShowBlur();

  // Clock text for t seconds left: rounded half-to-even, then "s".
  static std::string ClockText(float t);

  void Start() override;
  void Update() override;

 private:
  gf::Routine Opening();
  gf::Routine ComingTime();
  gf::Routine FillBar(long remainder);
  gf::Routine AddTime(float remainder);
  gf::Routine ShowPanelsLater();
  gf::Routine ClassicUplevel();
  void ShowTip(const std::string& text, bool hideFirst = true);
  void ClassicCheck();
  void Countdown();
  static void Open(gf::GameObject* panel);
  int PlayTimes() const;
};
