// ScrollView: a clipped viewport whose content widget follows drags and the mouse wheel.
#pragma once
#include "engine/ui/widget.hpp"

namespace gf::ui {

class ScrollView : public Widget {
 public:
  ScrollView() { raycastTarget = true; clipChildren = true; }

  Widget* content = nullptr;  // a child; set its size to what it holds
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 120;  // canvas units per wheel notch
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second
  Color background = Color::Clear();

  // 0..1 along each axis: x 0 is the content's left edge shown, y 1 its top edge shown.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  bool WantsDrag() const override { return true; }
  bool WantsScroll() const override { return true; }
  void OnBeginDrag(Vec2) override { dragging_ = true; velocity_ = {}; }
  void OnDrag(Vec2 delta) override;
  void OnEndDrag() override { dragging_ = false; }
  void OnScroll(float notches) override;

 protected:
  void WidgetUpdate() override;
  void DrawSelf(Painter& painter, Rect r, float alpha) override;

 private:
  // Moves the content by a canvas delta and keeps it covering the viewport.
  void MoveBy(Vec2 delta);
  void Clamp();
  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 frameDrag_;  // drag travel this frame, for the release speed
};

}  // namespace gf::ui
