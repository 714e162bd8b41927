/*
 * Names the fields of the two registry records for reflection, so that a category and the item,
 * price and multiplier settings of its entries can be reached by name.
 */
#include "game/economy/ListOfList.h"

#include "game/economy/LockItem.h"

namespace fw::game {

void ListItem::DescribeRecord(TypeBuilder<ListItem>& t) {
  t.Field("lockItem", &ListItem::lockItem)
      .Field("multiplier", &ListItem::multiplier)
      .Field("price", &ListItem::price)
      .Field("useMultiplier", &ListItem::useMultiplier);
}

void ListOfList::DescribeRecord(TypeBuilder<ListOfList>& t) {
  t.Field("name", &ListOfList::name).Field("listItems", &ListOfList::listItems);
}

}  // namespace fw::game
