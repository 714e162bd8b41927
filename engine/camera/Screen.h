// The screen the game draws on: its size in pixels and whether the device may dim and sleep.
// The platform sets the size (the window or the phone's display); headless runs keep a portrait
// 1080x1920. Screen positions (touches, Camera::ScreenPointToRay) are pixels with the origin at
// the bottom-left corner, y up.
#pragma once

namespace fw {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
  // Sleep timeout values: never dim, or leave it to the device's own setting (the default).
  // Positive values are seconds.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  static int width();
  static int height();
  // Called by the platform. Sizes below 1 become 1 so aspect ratios stay finite.
  static void SetResolution(int width, int height);

  static int sleepTimeout();
  // The platform reads sleepTimeout() each frame and keeps the display awake when it says so.
  static void SetSleepTimeout(int value);
};

}  // namespace fw
