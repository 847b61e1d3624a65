#include "engine/render/text_caption.hpp"

#include <cmath>

#include "engine/game_object.hpp"

namespace gf {

void TextCaption::Draw(Painter& painter) {
  if (!visible || text.empty()) return;
  GameObject* go = gameObject();
  float size = fontSize * std::fabs(go->lossyScale().y);
  painter.DrawText(text, go->position().xy(), size, color, alignment, face, go->rotationZ());
}

}  // namespace gf
