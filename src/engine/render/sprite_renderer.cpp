/*
 * Draws a picture in world space: Draw reads the object's world pose, packs the look into an
 * ImageStyle and hands both to the painter.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/game_object.hpp"

namespace gf {

void SpriteRenderer::Draw(Painter& painter) {
  if (!visible || sprite.empty()) return;
  GameObject* go = gameObject();
  const GameObject::Pose pose = go->worldPose();
  const Vec3 pos = pose.position, scale = pose.scale;
  ImageStyle st;
  st.tint = color;
  st.rotation = pose.rotationZ;
  st.fillAmount = fillAmount;
  st.fillMethod = fillMethod;
  st.fillOrigin = fillOrigin;
  st.flipX = flipX;
  st.flipY = flipY;
  // Size scales per axis: 1 by 2 under scale 3 by 0.5 draws 3 by 1.
  painter.DrawImage(sprite, pos.xy(), {size.x * scale.x, size.y * scale.y}, st);
}

}  // namespace gf
