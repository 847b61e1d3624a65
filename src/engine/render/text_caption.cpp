/*
 * Draws a caption at its object's world pose, skipping hidden or empty ones.
 */
#include "engine/render/text_caption.hpp"

#include <cmath>

#include "engine/game_object.hpp"

namespace gf {

void TextCaption::Draw(Painter& painter) {
  if (!visible || text.empty()) return;
  GameObject* go = gameObject();
  const GameObject::Pose pose = go->worldPose();
  // A mirrored object keeps a positive size: 0.5 under y scale -2 gives 1.
  float size = fontSize * std::fabs(pose.scale.y);
  painter.DrawText(text, pose.position.xy(), size, color, alignment, face, pose.rotationZ);
}

}  // namespace gf
