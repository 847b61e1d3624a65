/*
 * Converts between screen pixels and world units for an orthographic view, and finds the touch
 * area under a point. A pointer hit starts in HitTest, which gives way to widgets, goes through
 * the main camera into world space, and ends in OverlapPoint, which asks the active areas whether
 * they contain it.
 */
#include "engine/camera.hpp"

#include <cmath>

#include "engine/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world.hpp"

namespace gf {

float Camera::aspect() const { return Screen::height > 0 ? float(Screen::width) / float(Screen::height) : 1.f; }

// The view is twice orthographicSize high, so 1000 pixels at size 5 give 1000 / 10 = 100 pixels
// per unit. The size must not be zero.
float Camera::pixelsPerUnit() const { return Screen::height / (2.f * orthographicSize); }

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  Vec3 c = gameObject()->position();
  float ppu = pixelsPerUnit();
  return {c.x + (screen.x - Screen::width * 0.5f) / ppu, c.y + (screen.y - Screen::height * 0.5f) / ppu, 0.f};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 c = gameObject()->position();
  float ppu = pixelsPerUnit();
  return {(world.x - c.x) * ppu + Screen::width * 0.5f, (world.y - c.y) * ppu + Screen::height * 0.5f};
}

void Camera::Awake() {
  // The first camera to wake keeps the role until it is destroyed; later ones do not replace it.
  if (!main) main = this;
}

void Camera::OnDestroy() {
  if (main == this) main = nullptr;
}

bool TouchArea2D::Contains(Vec2 world) const {
  // Testing in local space makes the area follow the object's scale and turn.
  Vec3 local = gameObject()->InverseTransformPoint({world.x, world.y, 0});
  float dx = local.x - offset.x, dy = local.y - offset.y;
  if (radius > 0) return dx * dx + dy * dy <= radius * radius;
  return std::fabs(dx) <= size.x * 0.5f && std::fabs(dy) <= size.y * 0.5f;
}

TouchArea2D* TouchArea2D::OverlapPoint(Vec2 world) {
  TouchArea2D* best = nullptr;
  float bestZ = 0;
  for (auto& o : World::Get().objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      auto* t = dynamic_cast<TouchArea2D*>(c.get());
      if (!t || !t->isActiveAndEnabled() || !t->Contains(world)) continue;
      float z = o->position().z;
      // Equal z also replaces the best, so a tie goes to the area visited last.
      if (!best || z <= bestZ) { best = t; bestZ = z; }
    }
  }
  return best;
}

TouchArea2D* TouchArea2D::HitTest(Vec2 screen) {
  if (!Camera::main) return nullptr;
  // Widgets take the pointer before the world does.
  if (ui::EventSystem::IsPointerOverUI(screen)) return nullptr;
  return OverlapPoint(Camera::main->ScreenToWorldPoint(screen).xy());
}

}  // namespace gf
