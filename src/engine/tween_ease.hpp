// Easing curves for tweens and animation keys: progress 0..1 in, eased progress out.
#pragma once

namespace gf {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
  InExpo, OutExpo, InOutExpo,
};

// Every curve starts at 0 and ends at 1; the back and elastic ones overshoot in between.
float Evaluate(Ease ease, float t);

}  // namespace gf
