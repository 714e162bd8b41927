// Easing curves shared by the UI tween components and the tween library: progress 0..1 in,
// eased progress out (Back and Elastic leave 0..1 on the way, and end exactly at 0 and 1).
#pragma once

#include "engine/reflect/TypeInfo.h"  // FW_ENUM_NAMES

namespace fw {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Eased value of progress t (clamped to 0..1 first).
float Evaluate(Ease ease, float t);

}  // namespace fw

FW_ENUM_NAMES(fw::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
              "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InExpo", "OutExpo", "InOutExpo",
              "InCirc", "OutCirc", "InOutCirc", "InBack", "OutBack", "InOutBack", "InElastic", "OutElastic",
              "InOutElastic", "InBounce", "OutBounce", "InOutBounce")
