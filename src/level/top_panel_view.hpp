// Shows the top panel's state each frame: level, clock, score, gems, the Classic bar, the
// low-time warning, the tips and the booster panel; keeps both strips at the camera's edges.
#pragma once
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "level/fix_screensize.hpp"

namespace gf {
class GameObject;
}  // namespace gf

class BoosterButtons;
class Menu;
class PanelBox;
class RichCaption;

class TopPanelView : public gf::Component {
 public:
  Menu* menu = nullptr;
  gf::TextCaption* clock = nullptr;
  gf::TextCaption* info = nullptr;
  gf::TextCaption* level = nullptr;     // "Level" / "Home"
  gf::TextCaption* levelNumber = nullptr;  // N, the level's number within its world
  gf::TextCaption* highScore = nullptr;    // the level's best score
  gf::TextCaption* score = nullptr;
  gf::TextCaption* gems = nullptr;
  RichCaption* tip = nullptr;
  gf::SpriteRenderer* clockIcon = nullptr;
  PanelBox* barFill = nullptr;          // grows from the bar's left end
  float barWidth = 3.f;
  gf::GameObject* boosterPanel = nullptr;  // kept at the bottom edge
  gf::GameObject* boosterRow = nullptr;    // slides in when the panel turns on
  gf::TextCaption* prices[7] = {};
  gf::SpriteRenderer* boosterIcons[7] = {};
  gf::GameObject* circles[7] = {};         // a chosen booster's ring
  gf::GameObject* glows[7] = {};           // and its glow
  BoosterButtons* buttons = nullptr;       // which button is held down
  gf::SpriteRenderer* pauseIcon = nullptr;

  // Width in world units the panels are laid out for; narrower views scale them down.
  static constexpr float kLayoutWidth = playfit::kLayoutWidth;
  static constexpr gf::Color kWarning{1.f, 0.27f, 0.27f, 1.f};

  // The low-time warning is on screen: the clock turns red and beats.
  bool warning() const { return warning_; }

  void Update() override;

 private:
  void Layout();
  bool warning_ = false;
  float slide_ = 0;  // 0 = booster row hidden below, 1 = in place
};
