// Menu: the play scene's top panel (object "TopPanel"): opening, clocks, score bar, gem texts,
// booster panel, and the end of a level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object_pool.hpp"
#include "engine/render/text_caption.hpp"
#include "engine/tween.hpp"
#include "level/effect_timer.hpp"

namespace gf::ui {
class Button;
class Text;
}  // namespace gf::ui
class LateParts;
class TweenSprite;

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

  // The last armed booster a picked jewel received: "bomb 3,4" (the report's "lastBooster").
  static inline std::string lastBooster;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    isRun = IsWin = IsLose = false;
    scorebar = 0;
    isUsedFreeze = isBoom = isRowLighting = isColumnLighting = isTimeBonus = isGodLighting = 0;
    buyIAP = isWatchAds = 0;
    lastBooster.clear();
  }
  template <class P>
  static void NoteBoosterUse(const char* booster, P at) {
    lastBooster = std::string(booster) + " " + std::to_string(static_cast<int>(at.x)) + "," +
                  std::to_string(static_cast<int>(at.y));
  }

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

  // Booster panel, by index j (0 Swap, 1 Zeus bolt, 2 Ares bomb, 3 Thunder row, 4 Thunder
  // column, 5 Time bonus, 6 Freeze time): the price labels (Swap's is Touch::_swapPricetxt, the
  // same label) and per-button state.
  static constexpr int kBoosters = 7;
  gf::Weak<gf::TextCaption> _txts[kBoosters];
  bool btnUsable[kBoosters] = {true, true, true, true, true, true, true};
  bool circleShown[kBoosters] = {};
  bool effectShown[kBoosters] = {};

  // Scene pieces the boosters and the in-level shop use, set by the scene builder.
  gf::GameObject* _shopAnimator = nullptr;   // the in-level shop panel ("InLevelShop")
  gf::ui::Button* AdsBtn = nullptr;          // the shop's advertisement button
  gf::GameObject* background = nullptr;      // the play scene's background picture
  gf::Gradient colorsBG;                     // the freeze's run of colours
  gf::GameObject* particleFreeSpin = nullptr;  // the freeze particle effect
  gf::PrefabRef effectMoney;                 // the money pop-up template
  std::vector<TweenSprite*> tweens;          // the caption objects, found by name
  // The booster buttons and the captions are built after the scene's first frame; whatever
  // needs them sooner builds them first.
  LateParts* boosterButtons = nullptr;
  LateParts* captions = nullptr;
  // The booster buttons have just been built: they get what Start gives them, if it has run.
  void BoostersBuilt();
  std::vector<gf::Weak<gf::ui::Text>> prices;  // the shop's price labels
  // The background picture's colour now; the freeze runs it through colorsBG and back to white.
  gf::Color backgroundColor = gf::Color::White();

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

  // ---- boosters (the keys Space, A, S, D call the four armed ones directly) ----
  void ClickedIsGodLightingItem();
  void ClickedIsBoomItem();
  void ClickedIsRowlightingItem();
  void ClickedIsColumnlightingItem();
  void ClickedIsTimeBonuslightingItem();
  void ClickedIsFreezeTimeItem();
  void ShowReduceCoinsTxt(float price);  // the money pop-up
  void StartAnimateSwap();
  void BackNormal();
  void StartAnimateZeusBolt();
  void StartAnimateAresBomb();
  void StartAnimateThunderRow();
  void StartAnimateThunderColumn();
  void StartAnimateTimeBonus();
  void StartAnimateFreezeTime();
  // Every booster usable again after this many game seconds.
  void ActivateAllLater(float seconds);
  // Booster j's price from its label; -1 when the label holds no whole number of 0 or more.
  int PriceOf(int j) const;
  static int ParsePrice(const std::string& label);
  // Whether a purchase of this price may go ahead; otherwise the in-level shop opens (a
  // shortage, or the game is paused or the shop already open) or, for a broken label, nothing.
  bool MayBuy(int price);
  // The caption object of that name, or nullptr.
  TweenSprite* Caption(const std::string& name) const;

  // ---- the in-level shop ----
  void ClickedShop();
  void ClickedCloseShop();
  void IAP_Buy1_99Coins();
  void IAP_Buy2_219Coins();
  void IAP_Buy3_699Coins();
  void IAP_Buy4_1499Coins();
  void IAP_Buy5_4999Coins();
  void IAP_Buy5_20000Coins();
  void IAP_Buy5_50000Coins();
  void ClickedVideoAds();
  void RewardAdsCallBack();
  bool shopOpen() const;
  void ShowMainPanel();
  void ShowDeco();
  void HideDeco();
  void ShowBlur();

  // Clock text for t seconds left: rounded half-to-even, then "s".
  static std::string ClockText(float t);

  void Start() override;
  void Update() override;

 private:
  void ShowSwapButton();  // only Arcade shows Swap
  gf::Routine Opening();
  gf::Routine ComingTime();
  gf::Routine FillBar(long remainder);
  gf::Routine AddTime(float remainder);
  gf::Routine ShowPanelsLater();
  gf::Routine ClassicUplevel();
  gf::Routine Announce(const char* caption, const char* second, float seconds);
  gf::Routine BackNormalLater();
  gf::Routine FreezeRun();
  gf::Routine ActivateAfter(float seconds);
  void Keys();
  void BuyArmed(int j, int* flag, void (Menu::*announce)());
  void PlayCaption(const char* name);
  bool RewardedAdReady() const;
  gf::TweenPtr bgTween_;  // the background's run to the freeze colours or back to white
  bool shopShown_ = false;       // between ClickedShop and ClickedCloseShop
  bool shopOverPause_ = false;   // the pause panel was open under the shop
  bool runBeforeShop_ = false;   // isRun when the shop opened (the clock's state to go back to)
  void ShowTip(const std::string& text, bool hideFirst = true);
  void ClassicCheck();
  void Countdown();
  static void Open(gf::GameObject* panel);
  int PlayTimes() const;
};
