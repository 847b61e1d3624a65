// Image: a picture (or a flat colour) filling its widget rectangle, with a fill amount.
#pragma once
#include <string>

#include "engine/ui/widget.hpp"

namespace gf::ui {

class Image : public Widget {
 public:
  Image() { raycastTarget = true; }
  explicit Image(std::string spriteName) : sprite(std::move(spriteName)) { raycastTarget = true; }

  std::string sprite;  // asset name without extension; empty draws a flat rectangle of `color`
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool preserveAspect = false;  // fit the picture's own shape inside the rectangle
  bool envelopeAspect = false;  // cover the whole rectangle in the picture's shape; what overflows
                                // is cut by the window (a backdrop) or a clipping parent
  Vec2 aspect{1, 1};            // width and height ratio used by preserveAspect and envelopeAspect

  // The size the picture is drawn at, centred on the rectangle.
  Vec2 DrawnSize(Rect r) const;

  // Share of the picture shown, kept within 0..1.
  float fillAmount() const { return fill_; }
  void SetFillAmount(float f);

 protected:
  void DrawSelf(Painter& painter, Rect r, float alpha) override;

 private:
  float fill_ = 1;
};

}  // namespace gf::ui
