/*
 * Parses the markup into coloured runs and draws them on one unwrapped line, over the ribbon, in a
 * box centred on the object.
 */
#include "level/rich_caption.hpp"

#include <cmath>

#include "engine/game_object.hpp"
#include "engine/ui/markup.hpp"

void RichCaption::Draw(gf::Painter& painter) {
  if (!visible || text.empty()) return;
  gf::GameObject* go = gameObject();
  const gf::Vec2 c = go->position().xy();
  const gf::Vec3 s = go->lossyScale();
  const float size = fontSize * std::fabs(s.y);
  const float w = width * std::fabs(s.x);
  // The box is 1.7 times the scaled font size: 0.3 gives 0.51.
  const float h = size * 1.7f;
  if (ribbon.a > 0) painter.FillRect({c.x - w / 2, c.y - h / 2, w, h}, ribbon);
  gf::TextStyle style;
  style.size = size;
  style.wrap = false;
  painter.DrawRuns(gf::ui::ParseMarkup(text, color), {c.x - w / 2, c.y - h / 2, w, h}, style);
}
