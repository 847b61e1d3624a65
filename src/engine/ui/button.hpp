// Button: a picture that calls its handlers when pressed and released over it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widget.hpp"

namespace gf::ui {

class Button : public Widget {
 public:
  Button() { raycastTarget = true; }
  explicit Button(std::string spriteName) : sprite(std::move(spriteName)) { raycastTarget = true; }

  std::string sprite;                // empty draws a flat rectangle of `color`
  bool interactable = true;          // off: takes hits but never clicks, and looks greyed
  Color pressedTint{0.8f, 0.8f, 0.8f, 1};
  Color disabledTint{0.55f, 0.55f, 0.55f, 0.7f};
  float pressedScale = 0.94f;        // the picture shrinks a little while held
  // A label drawn over the picture, for buttons without a text child.
  std::string label;
  float labelSize = 56;
  Color labelColor = Color::White();
  FontFace labelFace = FontFace::Text;
  // The name of the operation a click calls ("ClickedShop"); scripts and tools find it by that.
  std::string action;

  void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  // Binds the named operation: the handler runs on click and the button answers to the name.
  void Bind(std::string operation, std::function<void()> fn) {
    action = std::move(operation);
    AddListener(std::move(fn));
  }
  void RemoveAllListeners() { onClick_.clear(); }
  // Runs the handlers as a click would (when interactable).
  void Click();
  bool pressed() const { return pressed_; }

  bool WantsPress() const override { return true; }
  void OnPointerDown(Vec2) override;
  void OnPointerUp(Vec2) override { pressed_ = false; }
  void OnClick() override { Click(); }
  void OnDisable() override { pressed_ = false; }

 protected:
  void DrawSelf(Painter& painter, Rect r, float alpha) override;

 private:
  std::vector<std::function<void()>> onClick_;
  bool pressed_ = false;
};

}  // namespace gf::ui
