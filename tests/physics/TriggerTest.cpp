// Trigger volumes: one enter per entry and one exit per exit, delivered to every component of
// both objects (and of a body's object), whether the visitor is moved by the game or falls.
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

// Records what its object hears, as "enter:<other>" / "exit:<other>".
class TriggerLog : public Component {
 public:
  FW_COMPONENT(TriggerLog)
  std::vector<std::string> events;
  void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject()->name); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject()->name); }
};

using Events = std::vector<std::string>;

class TriggerTest : public test::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    BoxCollider* zone = Box("zone", {0, 0, 0}, Vec3(2.0f));
    zone->isTrigger = true;
    zoneLog = zone->gameObject()->AddComponent<TriggerLog>();
    zoneLog2 = zone->gameObject()->AddComponent<TriggerLog>();
  }
  TriggerLog* zoneLog = nullptr;
  TriggerLog* zoneLog2 = nullptr;
};

TEST_F(TriggerTest, EnterFiresOncePerEntryAndExitOncePerExit) {
  BoxCollider* mob = Box("mob", {-5, 0, 0}, Vec3(0.5f));
  auto* mobLog = mob->gameObject()->AddComponent<TriggerLog>();
  // Walks through the zone and out the other side, then comes back in.
  for (int i = 0; i <= 100; ++i) {
    mob->transform()->localPosition = {-5.0f + 0.1f * static_cast<float>(i), 0, 0};
    Frames(1);
  }
  EXPECT_EQ(zoneLog->events, (Events{"enter:mob", "exit:mob"}));
  EXPECT_EQ(zoneLog2->events, zoneLog->events) << "every component of the trigger's object hears it";
  EXPECT_EQ(mobLog->events, (Events{"enter:zone", "exit:zone"})) << "and so does the visitor";
  mob->transform()->localPosition = {0.5f, 0, 0};
  Frames(10);
  EXPECT_EQ(zoneLog->events, (Events{"enter:mob", "exit:mob", "enter:mob"}));
}

TEST_F(TriggerTest, AFallingBodyEntersAndTheBodysObjectHearsForItsChildCollider) {
  GameObject* crate = Spawn("crate", {0, 4, 0});
  Box("crateShell", {0, 0, 0}, Vec3(0.5f), crate);
  auto* crateLog = crate->AddComponent<TriggerLog>();
  Body(crate);
  Seconds(1.5);
  ASSERT_FALSE(zoneLog->events.empty());
  EXPECT_EQ(zoneLog->events.front(), "enter:crateShell");
  EXPECT_EQ(crateLog->events.front(), "enter:zone");
  EXPECT_EQ(zoneLog->events, (Events{"enter:crateShell", "exit:crateShell"})) << "fell through and out";
}

TEST_F(TriggerTest, ALeaverThatIsSwitchedOffSendsNoExitAndEntersAgainWhenBack) {
  BoxCollider* mob = Box("mob", {0, 0, 0}, Vec3(0.5f));
  Frames(2);
  EXPECT_EQ(zoneLog->events, (Events{"enter:mob"}));
  mob->gameObject()->SetActive(false);
  Frames(2);
  EXPECT_EQ(zoneLog->events, (Events{"enter:mob"}));
  mob->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(zoneLog->events, (Events{"enter:mob", "enter:mob"}));
  Destroy(mob->gameObject());
  Frames(2);
  EXPECT_EQ(zoneLog->events.size(), 2u);
}

TEST_F(TriggerTest, StaticNeighboursOutsideTheZoneNeverReport) {
  Box("near", {1.6f, 0, 0}, Vec3(1.0f));  // touches nothing: zone ends at 1, box starts at 1.1
  Box("other", {1.6f, 0.6f, 0}, Vec3(1.0f));  // overlaps "near", which is no trigger
  Frames(5);
  EXPECT_TRUE(zoneLog->events.empty());
}

}  // namespace
}  // namespace fw
