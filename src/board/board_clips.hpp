// The board's animation clips: jewel states, overlay breaks and the pooled effects.
#pragma once
#include "engine/animator.hpp"

namespace boardclips {
// Jewel "Render" child; the hint glow is its child "Glow".
gf::AnimationClip JewelIdle();
gf::AnimationClip JewelHint();
gf::AnimationClip JewelLanded();
// A short push towards (dx, dy) and back, for a refused swap.
gf::AnimationClip JewelNudge(const char* name, float dx, float dy);
// An overlay's "Break" child: frame "Frame1", then "Frame2", growing and fading over 0.5 s.
gf::AnimationClip OverlayBreak();
gf::AnimationClip BombBlast();
gf::AnimationClip RowBeam();
gf::AnimationClip ColumnBeam();
gf::AnimationClip LightningFlash();
gf::AnimationClip ClearBurst();
// The pop-up's picture is its child "Pic", so the rise does not move the pooled object.
gf::AnimationClip ScorePopup();
gf::AnimationClip NoMoves();
gf::AnimationClip LevelDigit();
// A star of the win show popping in.
gf::AnimationClip StarPop();
gf::AnimationClip Spin(float secondsPerTurn);
gf::AnimationClip Pulse(float low, float high, float seconds);
}  // namespace boardclips
