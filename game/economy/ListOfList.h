// The lock-item registry records the wallet holds (RewardedVideoController::lockItems): one
// ListOfList per category, its ListItems in display order. Category and entry positions fix the
// items' indexes and so their stored keys.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class LockItem;

struct ListItem {
  Ref<LockItem> lockItem;
  float multiplier = 0;
  int price = 0;
  bool useMultiplier = true;

  static void DescribeRecord(TypeBuilder<ListItem>& t);
};

struct ListOfList {
  std::string name;
  std::vector<ListItem> listItems;

  static void DescribeRecord(TypeBuilder<ListOfList>& t);
};

}  // namespace fw::game
