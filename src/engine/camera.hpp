// Orthographic camera and the 2D touch areas it hit-tests.
#pragma once
#include <string>
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"

namespace gf {

class Camera : public Component {
 public:
  static inline Camera* main = nullptr;

  float orthographicSize = 5.f;  // visible half-height in world units
  Color background = Color::Black();

  float aspect() const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  float pixelsPerUnit() const;

  void Awake() override;
  void OnDestroy() override;
};

// A rectangular (or round, when radius > 0) area that receives pointer hits.
class TouchArea2D : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{0, 0};
  float radius = 0;  // > 0 makes it a circle
  // The name of the operation a tap here calls ("ClickedPause"); scripts and tools find it by that.
  std::string action;

  bool Contains(Vec2 world) const;

  // The topmost enabled area containing the world point: nearest (lowest) z, then latest made.
  static TouchArea2D* OverlapPoint(Vec2 world);
  // Screen point through the main camera.
  static TouchArea2D* HitTest(Vec2 screen);
};

}  // namespace gf
