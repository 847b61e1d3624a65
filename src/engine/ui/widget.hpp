// Widget: a rectangle on the UI canvas, anchored to its parent widget or to the window's edges.
#pragma once
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/render/renderable.hpp"

namespace gf::ui {

// Where a widget hangs in its parent: a corner, an edge's middle, the centre, or stretched.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

// Layout in canvas units (the 1080 x 1920 reference canvas, widened or heightened to the
// window's shape). The anchors are shares of the parent's rectangle (the whole visible canvas
// for a widget with no widget above it). The object's localPosition.xy is the pivot's offset
// from the anchor point, so position tweens and animation move widgets too; its localScale
// scales the widget and everything under it about the pivot.
class Widget : public Renderable {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};  // added to the anchors' span: the whole size when both anchors meet
  Color color = Color::White();
  float alpha = 1;             // fades this widget and everything under it
  bool raycastTarget = false;  // takes pointer hits (and keeps them from the board)
  bool clipChildren = false;   // children are cut to this rectangle, for drawing and for hits

  // Sets anchors and pivot to a preset; offset moves the pivot from the anchor point. For
  // Stretch, size is the total margin taken off (negative values shrink).
  Widget* Place(Anchor a, Vec2 offset, Vec2 size);

  // The rectangle on the canvas with every scale applied.
  Rect rect() const;
  // Accumulated scale from the canvas down to this widget.
  Vec2 canvasScale() const;
  float effectiveAlpha() const;
  // The nearest widget above this one, skipping plain objects.
  Widget* parentWidget() const;
  // Inside the rectangle and inside every clipping widget above.
  bool ContainsCanvasPoint(Vec2 p) const;
  bool visibleOnCanvas() const { return isActiveAndEnabled() && effectiveAlpha() > 0.004f; }

  RenderSpace renderSpace() const override { return RenderSpace::Canvas; }
  void Draw(Painter& painter) final;
  // Subclasses that need Awake call this one first.
  void Awake() override;
  void Update() final;

  // Pointer handling, called by the event system. A press goes to the nearest widget (the hit
  // one or one above it) that wants presses, a drag to the nearest that wants drags.
  virtual bool WantsPress() const { return false; }
  virtual bool WantsDrag() const { return false; }
  virtual bool WantsScroll() const { return false; }
  virtual bool WantsFocus() const { return false; }
  virtual void OnPointerDown(Vec2 /*canvas*/) {}
  virtual void OnPointerUp(Vec2 /*canvas*/) {}
  virtual void OnClick() {}
  virtual void OnBeginDrag(Vec2 /*canvas*/) {}
  virtual void OnDrag(Vec2 /*delta*/) {}
  virtual void OnEndDrag() {}
  virtual void OnScroll(float /*notches*/) {}
  virtual void OnFocusChanged(bool /*focused*/) {}

  struct Frame {
    Vec2 origin;  // the pivot on the canvas
    Vec2 scale{1, 1};
    Rect local;   // own rectangle around the pivot, before scaling
  };
  Frame frame() const;

 protected:
  // What the widget draws of itself, in canvas units; alpha is the effective alpha.
  virtual void DrawSelf(Painter& /*painter*/, Rect /*r*/, float /*alpha*/) {}
  virtual void WidgetUpdate() {}
  // Its clip box (the intersection of the clipping widgets above), or none.
  bool ClipBox(Rect& out) const;
};

// Colour with alpha multiplied.
inline Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace gf::ui
