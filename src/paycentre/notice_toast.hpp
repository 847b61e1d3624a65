// The on-screen notice: a short text over everything, for a few real-time seconds.
#pragma once
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"

class NoticeToast : public gf::PersistentSingleton<NoticeToast> {
 public:
  static constexpr double ShowSeconds = 2.5;

  static gf::GameObject* Create();
  // Shows the text (colour markup kept), replacing any notice still shown.
  void Show(const std::string& text);
  bool IsShown() const { return gameObject()->activeSelf(); }
  std::string Text() const { return text_ ? text_->text : std::string(); }

 protected:
  void OnSingletonAwake() override;

 private:
  gf::Routine HideLater();
  gf::Weak<gf::ui::Text> text_;
};
