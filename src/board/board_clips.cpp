// Clip recipes. Times match the rules' lifetimes: each effect has faded out by the time the
// pool takes it back.
#include "board/board_clips.hpp"

using gf::AnimationClip;
using gf::Ease;
using gf::Vec3;

namespace boardclips {

// A single pose at time 0: it puts back the scale and position that the hint, landing and nudge
// clips move, and switches the glow off.
AnimationClip JewelIdle() {
  return AnimationClip("Idle").Scale(0, {1, 1, 1}).Position(0, {0, 0, 0}).Active(0, false, "Glow");
}

// The keys at 0 and 0.8 are equal for both scale and glow opacity, so the pulse starts over
// without a jump. Change one end and the other must follow.
AnimationClip JewelHint() {
  return AnimationClip("Hint", true)
      .Active(0, true, "Glow")
      .Position(0, {0, 0, 0})
      .Scale(0, {1, 1, 1})
      .Scale(0.4f, {1.13f, 1.13f, 1}, Ease::InOutSine)
      .Scale(0.8f, {1, 1, 1}, Ease::InOutSine)
      .Opacity(0, 0.35f, Ease::Linear, "Glow")
      .Opacity(0.4f, 1, Ease::InOutSine, "Glow")
      .Opacity(0.8f, 0.35f, Ease::InOutSine, "Glow");
}

// The dip in position goes with the squash: a centred picture 0.88 high loses about 0.14 of its
// height at scale 0.84, half of it at the bottom, so moving down 0.07 keeps its lower edge resting
// where it was.
AnimationClip JewelLanded() {
  // Squashed against the cell it landed on, then springing back.
  return AnimationClip("Landed")
      .Active(0, false, "Glow")
      .Scale(0, {1, 1, 1})
      .Scale(0.07f, {1.14f, 0.84f, 1}, Ease::OutQuad)
      .Scale(0.16f, {0.95f, 1.06f, 1}, Ease::InOutSine)
      .Scale(0.24f, {1, 1, 1}, Ease::OutSine)
      .Position(0, {0, 0, 0})
      .Position(0.07f, {0, -0.07f, 0}, Ease::OutQuad)
      .Position(0.24f, {0, 0, 0}, Ease::OutSine);
}

AnimationClip JewelNudge(const char* name, float dx, float dy) {
  return AnimationClip(name)
      .Active(0, false, "Glow")
      .Scale(0, {1, 1, 1})
      .Position(0, {0, 0, 0})
      .Position(0.07f, {0.2f * dx, 0.2f * dy, 0}, Ease::OutQuad)
      .Position(0.16f, {0, 0, 0}, Ease::InOutSine);
}

// Needs two children, Frame1 and Frame2, that swap at 0.2 s. Both Active changes share that time
// so that neither a gap nor a double picture shows. Growth is keyed on the parent, so it carries
// on smoothly through the swap; only Frame2 fades, since Frame1 is already off by then.
AnimationClip OverlayBreak() {
  return AnimationClip("Break")
      .Active(0, true, "Frame1")
      .Active(0, false, "Frame2")
      .Active(0.2f, false, "Frame1")
      .Active(0.2f, true, "Frame2")
      .Scale(0, {1, 1, 1})
      .Scale(0.5f, {1.4f, 1.4f, 1}, Ease::OutQuad)
      .Opacity(0, 1, Ease::Linear, "Frame1")
      .Opacity(0.2f, 1, Ease::Linear, "Frame2")
      .Opacity(0.48f, 0, Ease::InQuad, "Frame2");
}

// Most of the growth is over by 0.22 s, and the fade starts just after, at 0.25 s. Opacity reaches
// 0 at 0.58 s, before the last scale key, so the blast is gone before its growth stops.
AnimationClip BombBlast() {
  return AnimationClip("Blast")
      .Scale(0, {0.3f, 0.3f, 1})
      .Scale(0.22f, {1.1f, 1.1f, 1}, Ease::OutQuad)
      .Scale(0.6f, {1.2f, 1.2f, 1})
      .Opacity(0, 1)
      .Opacity(0.25f, 1)
      .Opacity(0.58f, 0, Ease::InQuad);
}

// A beam flares across its length, then thins out; the column beam is the row beam turned.
static AnimationClip Beam(bool column) {
  // Swaps the axes instead of rotating, because the row and column pictures are already drawn
  // lying and upright. v(0.6, 0.1) is {0.6, 0.1, 1} for a row and {0.1, 0.6, 1} for a column.
  auto v = [column](float along, float across) {
    return column ? Vec3{across, along, 1} : Vec3{along, across, 1};
  };
  // Opacity ends at 0.2, not 0; what makes the beam vanish is its thickness reaching 0 at 1.18 s.
  // The last keys of both tracks therefore need to stay together.
  return AnimationClip("Beam")
      .Scale(0, v(0.6f, 0.1f))
      .Scale(0.15f, v(1, 1.25f), Ease::OutQuad)
      .Scale(0.3f, v(1, 1))
      .Scale(0.95f, v(1, 0.9f))
      .Scale(1.18f, v(1, 0), Ease::InQuad)
      .Opacity(0, 1)
      .Opacity(0.4f, 0.7f)
      .Opacity(0.55f, 1)
      .Opacity(0.75f, 0.7f)
      .Opacity(0.9f, 1)
      .Opacity(1.18f, 0.2f);
}

AnimationClip RowBeam() { return Beam(false); }

AnimationClip ColumnBeam() { return Beam(true); }

AnimationClip LightningFlash() {
  // Flickers like a strike, then goes.
  return AnimationClip("Flash")
      .Scale(0, {1.35f, 1.35f, 1})
      .Scale(0.12f, {1, 1, 1}, Ease::OutQuad)
      .Opacity(0, 1)
      .Opacity(0.1f, 0.3f)
      .Opacity(0.18f, 1)
      .Opacity(0.3f, 0.5f)
      .Opacity(0.4f, 1)
      .Opacity(0.68f, 0, Ease::InQuad);
}

// The turn runs to 0.48 s, exactly as long as the fade, so the burst is still moving when it
// disappears although it stops growing at 0.3 s.
AnimationClip ClearBurst() {
  return AnimationClip("Burst")
      .Scale(0, {0.4f, 0.4f, 1})
      .Scale(0.3f, {1.3f, 1.3f, 1}, Ease::OutQuad)
      .RotationZ(0, 0)
      .RotationZ(0.48f, 80)
      .Opacity(0, 1)
      .Opacity(0.15f, 1)
      .Opacity(0.48f, 0, Ease::InQuad);
}

// Every key goes to the child "Pic", which leaves the object's own position free for placing the
// pop-up on the board; the 0.75 rise is relative to that spot.
AnimationClip ScorePopup() {
  return AnimationClip("Popup")
      .Position(0, {0, 0, 0}, Ease::Linear, "Pic")
      .Position(0.48f, {0, 0.75f, 0}, Ease::OutQuad, "Pic")
      .Scale(0, {0.5f, 0.5f, 1}, Ease::Linear, "Pic")
      .Scale(0.12f, {1, 1, 1}, Ease::OutBack, "Pic")
      .Opacity(0, 1, Ease::Linear, "Pic")
      .Opacity(0.25f, 1, Ease::Linear, "Pic")
      .Opacity(0.48f, 0, Ease::InQuad, "Pic");
}

// The repeated scale and opacity values at 2.1 s hold the banner still. Without them the squash
// and fade would stretch back to the keys before and begin as soon as it had popped in.
AnimationClip NoMoves() {
  return AnimationClip("Banner")
      .Scale(0, {0, 0, 1})
      .Scale(0.35f, {1, 1, 1}, Ease::OutBack)
      .Scale(2.1f, {1, 1, 1})
      .Scale(2.45f, {1.15f, 0.2f, 1}, Ease::InBack)
      .Opacity(0, 1)
      .Opacity(2.1f, 1)
      .Opacity(2.45f, 0);
}

// The scale holds to the end while opacity drops from 1.6 s, so the digit fades at full size
// instead of shrinking.
AnimationClip LevelDigit() {
  return AnimationClip("Digit")
      .Scale(0, {0, 0, 1})
      .Scale(0.3f, {1, 1, 1}, Ease::OutBack)
      .Scale(1.95f, {1, 1, 1})
      .Opacity(0, 1)
      .Opacity(1.6f, 1)
      .Opacity(1.95f, 0);
}

// Has no fade-out: the star overshoots to 1.35, settles at 1 and stays visible. It is fully opaque
// at 0.15 s, before the overshoot peaks.
AnimationClip StarPop() {
  return AnimationClip("Pop")
      .Scale(0, {0, 0, 1})
      .Scale(0.2f, {1.35f, 1.35f, 1}, Ease::OutQuad)
      .Scale(0.35f, {1, 1, 1}, Ease::InOutSine)
      .Opacity(0, 0)
      .Opacity(0.15f, 1);
}

// -360 degrees looks the same as 0, so each new turn joins the last without a jump. The time must
// be above zero, or both keys fall on the same moment.
AnimationClip Spin(float secondsPerTurn) {
  return AnimationClip("Spin", true).RotationZ(0, 0).RotationZ(secondsPerTurn, -360);
}

// Begins and ends at low, with high at the halfway point: Pulse(0.9, 1.1, 2) is at 0.9, 1.1 and
// 0.9 at 0, 1 and 2 s.
AnimationClip Pulse(float low, float high, float seconds) {
  return AnimationClip("Pulse", true)
      .Scale(0, {low, low, 1})
      .Scale(seconds / 2, {high, high, 1}, Ease::InOutSine)
      .Scale(seconds, {low, low, 1}, Ease::InOutSine);
}

}  // namespace boardclips
