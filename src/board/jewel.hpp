// Jewel: one jewel on the board: its kind and power-up, its run check, clear step and movement.
#pragma once
#include <string>
#include <vector>

#include "board/board_types.hpp"
#include "engine/engine.hpp"

class BoardPicture;

namespace jewelkind {
constexpr int kType9 = 9;
constexpr int kStar = 99;
}  // namespace jewelkind

namespace powerup {
constexpr int kNone = 0, kBomb = 1, kRow = 2, kColumn = 3, kClock = 4, kType9 = 9, kStar = 99;
}

class Jewel : public gf::Component {
 public:
  BoardPos PosMap{0, 0};
  RunList listX;
  RunList listY;
  int type = 0;
  float X = -1;
  float Y = -1;
  float baseY = -1;
  bool isDestroy = false;
  int PowerUp = 0;
  bool isMove = false;
  int x = 0, y = 0;
  float droptime = 0.45f;
  float BonusTime = 20.f;
  std::vector<gf::PrefabRef> effect;       // 8 effect templates
  gf::PrefabRef Number;                    // score pop-up
  std::vector<std::string> NumberSprite;   // 13 pop-up pictures
  bool isSound = false;

  static constexpr float kFallSpeed = 8.f;
  static constexpr float kSwapSpeedX = 6.f;
  static constexpr float kSwapSpeedY = 6.5f;
  static constexpr float kSnap = 0.3f;

  gf::TouchArea2D* area = nullptr;
  gf::GameObject* render = nullptr;  // the "Render" child
  BoardPicture* picture = nullptr;   // on the "Render" child

  void Awake() override;
  void Update() override;

  // Per-frame movement towards baseY, X and Y.
  void MoveToStart();
  void MoveToX(float tx);
  void MoveToY(float ty);

  void JewelProcessing();  // run check one frame later
  void Destroying();       // clear step
  void CallDestroy(BoardPos UnDestroyPosition, int pow);
  void DoPowerUp(int pow);
  bool PowerProcess(int power);
  void drop();
  void JewelDrop() { drop(); }
  int PosChecker(int px, int py) const;
  bool WinChecker() const;
  void PlayMoveAnimation(BoardPos posmap2);

  // Boosters on the touched jewel.
  void UseItem_Boom1();
  void UseItem_RowLighting2();
  void UseItem_ColumnLighting3();

  void SetState(int s);
  int State() const;
  bool Settled() const { return !isMove && baseY == -1; }

 private:
  gf::Routine JewelProcess();
  gf::Routine destroy();
  gf::Routine MoveAnimation(BoardPos posmap2);
  gf::Routine UseItem(int* flag, int power);
  void AfterMove();
};
