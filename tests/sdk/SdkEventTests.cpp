// The SDK callback lists: copies, removal by id and the snapshot a raise walks.
#include "engine/sdk/SdkEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::sdk {
namespace {

TEST(SdkEventTest, AddingTwiceCallsTwiceAndRemoveTakesOneCopy) {
  SdkEvent<int> event;
  std::vector<int> calls;
  auto handler = [&](int v) { calls.push_back(v); };
  SubscriptionId first = event.Add(handler);
  event.Add(handler);
  event.Raise(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 1}));
  event.Remove(first);
  event.Remove(first);  // already gone: nothing happens
  event.Remove(0);
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(event.Count(), 1u);
}

TEST(SdkEventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  SdkEvent<> event;
  std::vector<std::string> calls;
  SubscriptionId second = 0;
  event.Add([&] {
    calls.push_back("first");
    event.Remove(second);                            // still called in this raise
    event.Add([&] { calls.push_back("added"); });  // not called in this raise
  });
  second = event.Add([&] { calls.push_back("second"); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(SdkEventTest, HandlerMayRemoveItselfWhileRunning) {
  SdkEvent<std::string> event;
  int runs = 0;
  SubscriptionId self = 0;
  self = event.Add([&](const std::string& text) {
    event.Remove(self);  // the snapshot keeps this closure alive until it returns
    runs += static_cast<int>(text.size());
  });
  event.Raise("abc");
  event.Raise("abc");
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(event.Empty());
}

}  // namespace
}  // namespace fw::sdk
