/*
 * Fills a rectangle centred on the object's position, with its size multiplied by the object's
 * world scale.
 */
#include "level/panel_box.hpp"
#include "engine/engine.hpp"

void PanelBox::Draw(gf::Painter& painter) {
  gf::GameObject* go = gameObject();
  const gf::Vec2 c = go->position().xy();
  const gf::Vec3 s = go->lossyScale();
  const float w = size.x * s.x, h = size.y * s.y;
  painter.FillRect({c.x - w / 2, c.y - h / 2, w, h}, color, diamond ? 45.f : 0.f);
}
