// Where a block of text sits in its box, shared by UI labels and world texts. The order matches the
// renderer's text alignment, so one converts to the other by value.
#pragma once

#include <cstdint>

#include "engine/reflect/TypeInfo.h"

namespace fw {

enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

}  // namespace fw

FW_ENUM_NAMES(fw::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")
