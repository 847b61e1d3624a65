// Touch and slide controllers of the world and map selection screens: swipes move a strip by
// one world or page, taps choose a world or a level, the back key or button goes one step back.
#pragma once
#include <string>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "util/global_consts.hpp"
#include "util/stored_keys.hpp"

namespace gf {
class GameObject;
class TextCaption;
}  // namespace gf

// The slider of a strip: moves it towards X, then hands the new index to its screen.
class StripMove : public gf::Component {
 public:
  static constexpr float kNoTarget = -100.f;
  float X = kNoTarget;  // target local x
  bool left = false;    // the last step moved towards smaller x
  // The screen's swipe flag and index it reads and advances, and the largest index.
  bool* isMove = nullptr;
  int* index = nullptr;
  int maxIndex = 2;
  void Update() override;
};
using WorldMove = StripMove;
using GroupMove = StripMove;

// What the two screens share: the drag, the page dots and the back step.
class SelectionTouch : public gf::Component {
 public:
  // World units between two worlds or pages: 5.5, or more on a wide view so that a page shows
  // alone, with none of the next one.
  static inline float pageStep = 5.5f;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { pageStep = 5.5f; }
  // Sets pageStep, keeping the strip on its page (or on its way to it).
  void SetPageStep(float step);
  bool isHold = false;
  gf::Vec3 previuosPosition{};
  gf::GameObject* worldparent = nullptr;   // the strip, carrying its StripMove
  gf::GameObject* botButton[5] = {};       // page dots (three on the world selection)
  std::string botButtonSprite[2] = {"art/ui/dot_off", "art/ui/dot_on"};
  gf::GameObject* LoadingPanel = nullptr;
  // Arrows beside the dots, shown where there is a page to go to; a tap on one slides there.
  gf::GameObject* prevArrow = nullptr;
  gf::GameObject* nextArrow = nullptr;
  // Says what opens a locked world or level when one is tapped.
  gf::TextCaption* lockNote = nullptr;
  bool decoOn = false, blurOn = false;

  void ButtonBotSetting(int i);
  void ClickedBackBtn();
  void ShowDeco() { decoOn = true; }
  void HideDeco() { decoOn = false; }
  void ShowBlur() { blurOn = true; }
  // The object whose touch area holds the screen point, or none.
  static gf::GameObject* TouchChecker(gf::Vec2 position);

  void Update() override;

 protected:
  virtual int& Index() = 0;
  virtual int MaxIndex() const = 0;
  virtual StoredKeys::IntKey StoreKey() const = 0;
  virtual const char* BackScene() const = 0;
  virtual float StripY() const = 0;
  virtual float StripZ() const = 0;
  virtual void Tapped(gf::GameObject* obj) = 0;
  // A tap that hit no open button: the locked button under it, if any, and what opens it.
  virtual gf::GameObject* LockedAt(gf::Vec2 world, std::string& opens) = 0;
  void SlideTo(int target);
  void ShowLocked(gf::GameObject* button, const std::string& opens);
  gf::Routine Shake(gf::GameObject* button);
  gf::Routine HideNoteLater(int shown);
  virtual void DotsChanged(int) {}
  void Begin();  // shared start: flags, time scale, index from the store, strip and dots
  void worldsetposistion(int i);
  virtual bool& MoveFlag() = 0;
  gf::Routine TrailPointer();
  gf::Routine BackLater();
  gf::Routine DecoLater();

 private:
  int dots() const { return MaxIndex() + 1; }
  int notes_ = 0;  // notes shown so far; only the latest one's timer hides it
};

class WorldTouch : public SelectionTouch {
 public:
  static inline bool isMove = false;
  static inline int WorldIndex = 0;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    isMove = false;
    WorldIndex = 0;
  }
  gf::GameObject* title = nullptr;
  std::string titlesprite[3] = {"art/ui/world_title_1", "art/ui/world_title_2", "art/ui/world_title_3"};

  void Awake() override;
  void Start() override;

 protected:
  int& Index() override { return WorldIndex; }
  bool& MoveFlag() override { return isMove; }
  int MaxIndex() const override { return 2; }
  StoredKeys::IntKey StoreKey() const override { return StoredKeys::World; }
  const char* BackScene() const override { return GlobalConsts::SCENE_HOME; }
  float StripY() const override { return -0.8f; }
  float StripZ() const override { return 0; }
  void Tapped(gf::GameObject* obj) override;
  gf::GameObject* LockedAt(gf::Vec2 world, std::string& opens) override;
  void DotsChanged(int i) override;
};

class SelectMapTouch : public SelectionTouch {
 public:
  static inline bool isMove = false;
  static inline int GroupIndex = 0;
  static inline int world = 1;  // 1..3
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    isMove = false;
    GroupIndex = 0;
    world = 1;
  }

  void Start() override;

 protected:
  int& Index() override { return GroupIndex; }
  bool& MoveFlag() override { return isMove; }
  int MaxIndex() const override { return 4; }
  StoredKeys::IntKey StoreKey() const override { return StoredKeys::MapPage(world); }
  const char* BackScene() const override { return GlobalConsts::SCENE_WORD_SELECT; }
  float StripY() const override { return 0.09f; }
  float StripZ() const override { return -1; }
  void Tapped(gf::GameObject* obj) override;
  gf::GameObject* LockedAt(gf::Vec2 world, std::string& opens) override;

 private:
  gf::Routine StartLevel(gf::GameObject* button);
};

// "Win level 99 of world 1 first": what opens the level with this number (1 to 297).
std::string WhatOpensLevel(int level);

// Half-height of the selection scenes' camera for a screen shape.
float FitMapAndWorld(int screenWidth, int screenHeight);
// Sets the time scale to 1 and the main camera's half-height.
void FixMapAndWorld();
