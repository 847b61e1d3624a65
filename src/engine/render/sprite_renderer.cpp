#include "engine/render/sprite_renderer.hpp"

#include "engine/game_object.hpp"

namespace gf {

void SpriteRenderer::Draw(Painter& painter) {
  if (!visible || sprite.empty()) return;
  GameObject* go = gameObject();
  Vec3 pos = go->position();
  Vec3 scale = go->lossyScale();
  ImageStyle st;
  st.tint = color;
  st.rotation = go->rotationZ();
  st.fillAmount = fillAmount;
  st.fillMethod = fillMethod;
  st.fillOrigin = fillOrigin;
  st.flipX = flipX;
  st.flipY = flipY;
  painter.DrawImage(sprite, pos.xy(), {size.x * scale.x, size.y * scale.y}, st);
}

}  // namespace gf
