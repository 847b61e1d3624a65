// NortifyPanel: the home scene's notice panel that confirms received gems. It pops in, holds
// its text a moment and hides again; taps pass through it.
#pragma once
#include <string>

#include "engine/component.hpp"

namespace gf {
class Animator;
class GameObject;
}  // namespace gf
namespace gf::ui {
class Text;
}  // namespace gf::ui

class NortifyPanel : public gf::Component {
 public:
  // The panel of the current home scene; a reloaded scene's panel takes over.
  static NortifyPanel* Instance;

  gf::Animator* _animator = nullptr;
  gf::ui::Text* textNor = nullptr;
  // Seconds the text stays up (real clock: a notice may come while the game is paused).
  static inline float holdSeconds = 2.6f;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    Instance = nullptr;
    holdSeconds = 2.6f;
  }

  void Awake() override;
  void OnDestroy() override;

  void ShowNortifyNotEnoughCoins(const std::string& text);
  // The success chime, then the notice.
  void ShowNortifyNotEnoughCoinsBonus(const std::string& text);

  const std::string& text() const;

  // Builds the panel (hidden) under the canvas object `parent`.
  static NortifyPanel* Create(gf::GameObject* parent);
  // Shows a notice on the live panel; with none it is only recorded as the last notice.
  static void Show(const std::string& text, bool bonus);
};
