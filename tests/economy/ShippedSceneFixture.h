// The shipped battle scene with its economy panels, on a fixed device clock in a fixed time zone
// (Europe/Berlin, so daylight-saving nights are real), with network time answered by a loopback
// server. Requests land in the frame after they are made (settle mode), so the tests step exact
// frames; the tests that show the frame loop is never held up switch that off.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/prefs/DateTime.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace fw {
class GameObject;
}

namespace fw::game::test_economy {

class ShippedSceneTest : public fw::test::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads (or loads again: the next app start) the battle scene and lets it start.
  void StartGame();
  // Freezes the device clock at this local wall time.
  static void DeviceClock(int y, int mo, int d, int h, int mi = 0, int s = 0);
  // The Date header of the next answers: this local wall time in universal time.
  void NetworkClock(int y, int mo, int d, int h, int mi = 0, int s = 0);
  // Points network time at a path of the server (a bad answer) or any address.
  static void TimeSource(const std::string& address);

  GameObject* Object(const std::string& path);
  bool Active(const std::string& path);
  int Money();

  fw::test::LoopbackServer server_;
  std::mutex mutex_;
  std::string date_;
  std::atomic<int> hits_{0};
};

}  // namespace fw::game::test_economy
