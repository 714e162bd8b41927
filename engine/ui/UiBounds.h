// The box around every widget of a subtree, measured in another transform's space: what tables
// lay out, what scroll views scroll and what centring measures.
#pragma once

#include "engine/core/Transform.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class UiBounds {
 public:
  // The rects of the enabled widgets at and below `content` (active objects only, unless asked),
  // in `relativeTo`'s local space. False when there is none.
  static bool Relative(const Transform& relativeTo, const Transform& content, UiBox& out, bool includeInactive = false);
};

}  // namespace fw
