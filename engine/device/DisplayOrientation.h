// The display's rotation and configured orientation, in the platform's codes (rotation 0..3 for
// 0, 90, 180 and 270 degrees; orientation 0 undefined, 1 portrait, 2 landscape). Desktops and
// headless runs answer an upright portrait display.
#pragma once

#include "engine/device/DeviceService.h"

namespace fw {

class FixedOrientation;

class DisplayOrientation : public DeviceService<DisplayOrientation, FixedOrientation> {
 public:
  virtual ~DisplayOrientation() = default;
  virtual int Rotation() const = 0;
  virtual int ConfigurationOrientation() const = 0;
};

class FixedOrientation : public DisplayOrientation {
 public:
  int rotation = 0;
  int orientation = 1;
  int Rotation() const override { return rotation; }
  int ConfigurationOrientation() const override { return orientation; }
};

}  // namespace fw
