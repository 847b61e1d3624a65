// EditorMatch: board-wide operations: input lock, falls, power-up positions, area effects,
// clear-all-of-a-kind, random lightning strikes and lightning jewels.
#pragma once
#include "board/board_types.hpp"
#include "engine/engine.hpp"

class Jewel;

class EditorMatch : public gf::Component {
 public:
  static inline bool down = false;  // input lock
  static inline int SetCount = 0;
  static inline int bonusLighting = 0;
  static inline EditorMatch* Instance = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    down = false;
    SetCount = bonusLighting = 0;
    Instance = nullptr;
  }

  static void DropAll();
  static BoardPos powerUp1(const RunList& r, const RunList& c);
  static BoardPos PowerUpType(const RunList& r, const RunList& c);
  static bool NeiChecker(const RunList& l);
  static void cellprocess(int x, int y);

  static void DestroyAround(BoardPos p);
  static void RowLighting(BoardPos p);
  static void ColumnLighting(BoardPos p);
  static void DestroyAllType(Jewel* obj);
  static void LightingRandomPoint();
  static BoardPos RandomPoint();
  static BoardPos RandomStarWinPosLower();
  static void addLighting();
  static int MinCell(int x);
  // Bomb, row and column share this rule for each covered position.
  static void AreaRule(int x, int y);

  void Awake() override;
  void OnDestroy() override;

 private:
  gf::Routine DestroyAllTypeStep(int kind);
};
