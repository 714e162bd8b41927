/*
 * Builds the shared default style on first use.
 */
#include "engine/ui/UiStyle.h"

namespace fw {

const UiStyle& UiStyle::Default() {
  static const UiStyle style;
  return style;
}

}  // namespace fw
