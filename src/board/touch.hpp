// Touch: the play scene's touch controller: selection, swaps, boosters on a touched jewel, the
// back key and pause button, the panel scale, the hint timer and the no-moves handling.
#pragma once
#include <vector>

#include "board/board_types.hpp"
#include "board/possible_move.hpp"
#include "engine/engine.hpp"
#include "engine/render/text_caption.hpp"

#include "board/cell.hpp"
#include "board/jewel.hpp"

class Touch : public gf::Component {
 public:
  static inline bool isPause = false;
  static inline int isSwap = 0;
  static inline float supportTime = 3.f;
  static inline float supportTimeRp = 1.5f;
  // Debugging control: play the hint pair's swap as soon as the hint search finds one.
  static inline bool autoplay = false;
  static inline Touch* Instance = nullptr;
  // This play scene's accepted swaps and no-moves rebuilds (for the run report).
  static inline int moves = 0;
  static inline int rebuilds = 0;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    isPause = false;
    isSwap = 0;
    supportTime = 3.f;
    supportTimeRp = 1.5f;
    autoplay = false;
    Instance = nullptr;
    moves = rebuilds = 0;
  }

  gf::Weak<Jewel> Pointer, ObjPointer, JewelSelected, JewelMatch;
  gf::Weak<Jewel> SupportObj[2];
  float postmp = 0, postmp1 = 0, postmp3 = 0, postmp4 = 0;
  bool isMove = false;  // input cooldown
  bool ishold = false;
  bool isCheck = false;
  float clicktime = 0.2f;
  gf::Vec2 touchPosition;  // the last point pressed, held or released on the board
  bool boardTouch = false;  // the current press began while the board took touches
  gf::Weak<Cell> markedCell;  // the cell that carries the selection marker
  bool isSP = false;
  gf::PrefabRef vienxanh;  // selection marker
  gf::PrefabRef nomove;    // no-moves banner
  Supporter supporter;     // the hint searcher
  std::vector<gf::Weak<gf::GameObject>> _panel;
  gf::Weak<gf::GameObject> LoseUI, PauseUI, PlayingUI;
  gf::Weak<gf::TextCaption> _swapPricetxt;  // the Swap booster's price label

  static float PanelScale(int width, int height);
  Jewel* CheckTouch(gf::Vec2 mouseposition) const;
  void addSelectEffect(Jewel* obj);
  void RemoveSelectEffect(Jewel* obj);
  static bool DistanceCheck(const Jewel* a, const Jewel* b);
  static bool BackChecker(const Jewel* obj1, const Jewel* obj2);
  static bool d_cheker(const RunList& r);
  void WaitToBack(Jewel* obj1, Jewel* obj2);
  static void ListSwap(Jewel* obj1, Jewel* obj2);
  static void JewelSwap(Jewel* obj1, Jewel* obj2);
  void ClickedPause();
  void classiclose();
  void UseItemGodOfLight(Jewel* obj);
  void StartSwapNow();
  // The Swap booster (Arcade only): the board is rebuilt; charged once while a rebuild runs.
  void ClickedSwap();

  void SupposterTimeCountdown();
  void Supposter();
  void removeSupportEffect();
  // The hint pair's swap, without the swap test.
  void AutoPlayMove();

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  void OpenPause();
  gf::Routine waitnomove();
  gf::Routine PauseSoon();
  gf::Routine SwapNow();
};
