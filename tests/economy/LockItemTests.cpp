// Lock items and the wallet's registry: item indexes and generated prices, Simple items counting
// down rewarded videos, Shop items bought with money, the lock dialogs, overlays and keys.
#include "game/economy/TimeBasedItem.h"
#include "game/services/Analytics.h"
#include "tests/economy/WalletFixture.h"

namespace fw::game::test_economy {
namespace {

// Counts OnLockItemUnlock.
class UnlockListener : public Component {
 public:
  FW_COMPONENT(UnlockListener)
  int told = 0;
  // The event is static and outlives a single scene, so the listener adds itself when enabled and
  // removes itself when disabled. Otherwise it would stay registered after its scene is gone.
  void OnEnable() override { LockItem::OnLockItemUnlock.Add(this, &UnlockListener::Told); }
  void OnDisable() override { LockItem::OnLockItemUnlock.Remove(this, &UnlockListener::Told); }
  void Told() { ++told; }
};
// Registration lets a scene description create the listener by its type name. The last two tests
// of this file need that, because their listener has to be present while the items load.
FW_REGISTER_COMPONENT(UnlockListener)

struct ItemSpec {
  // Serves as object name, reference id and prefix for the parts: "hat" gives "hatPrice",
  // "hatCount", "hatLock" and "hatSelected", which the tests pass to Shown and Text.
  std::string id;
  const char* typeLock = "Shop";
  // Extra LockItem fields, which take precedence over the defaults that Item() fills in.
  json fields = json::object();
};

// A lock item with its two required labels (each in a box) and its own overlay.
json Item(const ItemSpec& spec) {
  json fields = {{"typeLock", spec.typeLock},
                 {"priceLabel", {{"ref", spec.id + "Price"}}},
                 {"currentCountAdsLabelUI", {{"ref", spec.id + "Count"}}},
                 {"localLockUI", {{"ref", spec.id + "Lock"}}},
                 {"activeSelection", {{"ref", spec.id + "Selected"}}}};
  // Copied after the defaults so that the test's value wins. A null here replaces a default
  // reference, which is how a test gets an item without its count label or its own overlay.
  for (auto& [k, v] : spec.fields.items()) fields[k] = v;
  json children = json::array({LabelInBox(spec.id + "Price"),
                               LabelInBox(spec.id + "Count"),
                               {{"name", spec.id + "Lock"}, {"id", spec.id + "Lock"}},
                               {{"name", spec.id + "Selected"}, {"id", spec.id + "Selected"}}});
  return {{"name", spec.id},
          {"id", spec.id},
          {"components", json::array({{{"type", "LockItem"}, {"fields", fields}}})},
          {"children", children}};
}

// Builds one registry category whose entries refer to items by id. The items themselves must be
// passed to LoadWallet separately, and one id may appear in several categories.
json Category(const std::string& name, const std::vector<std::string>& ids) {
  json entries = json::array();
  for (const auto& id : ids) entries.push_back({{"lockItem", {{"ref", id}}}});
  return {{"name", name}, {"listItems", entries}};
}

class LockItemTest : public WalletTest {
 protected:
  // Returns the component of the first object with this name in the live scenes, or null if there
  // is none. Most callers dereference the result directly, so the name must match an item they
  // loaded. After a Restart the item has to be looked up again.
  LockItem* ItemNamed(const std::string& id) {
    for (Scene* s : engine().scenes().liveScenes())
      for (const auto& go : s->objects())
        if (go->name == id) return go->GetComponent<LockItem>();
    return nullptr;
  }
  std::vector<json> items_;
};

// ---------------------------------------------------------------------------------------------
// The registry: indexes and generated prices.

struct RegistryCase {
  const char* name;
  // Number of items in each category. The two lists below are flat: they run through all items of
  // the first category, then those of the next.
  std::vector<int> categorySizes;
  // A category's position adds 100 to the index for each step, so the second category of two items
  // gets 102 and 103. The categories of two and three items start at 2, the one of seven starts at
  // 1.
  std::vector<int> indexes;
  // The price depends on the size of the category as well as on the index: index 2 costs 2500
  // among three items but 3000 among seven, while index 3 costs 4750 in both.
  std::vector<int> prices;
};

// GoogleTest finds this by overload and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }

class RegistryTest : public LockItemTest, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(RegistryTest, GivesIndexesByPositionAndGeneratesShopPrices) {
  const RegistryCase& c = GetParam();
  json categories = json::array();
  json more = json::array();
  std::vector<std::string> order;
  for (std::size_t cat = 0; cat < c.categorySizes.size(); ++cat) {
    std::vector<std::string> ids;
    for (int i = 0; i < c.categorySizes[cat]; ++i) {
      ids.push_back("c" + std::to_string(cat) + "i" + std::to_string(i));
      // Only the id is given, so the item is a Shop item without a price of its own and the price
      // read back below must come from the registry.
      more.push_back(Item({ids.back()}));
      // Keeps the ids in registry order across categories, so that the collected values line up
      // with the flat expected lists.
      order.push_back(ids.back());
    }
    categories.push_back(Category("cat" + std::to_string(cat), ids));
  }
  LoadWallet({{"noLockItems", false}, {"lockItems", categories}, {"autogenerateShopPrices", true}}, more);
  std::vector<int> indexes, prices;
  for (const auto& id : order) {
    indexes.push_back(ItemNamed(id)->itemIndex);
    prices.push_back(ItemNamed(id)->price);
  }
  EXPECT_EQ(indexes, c.indexes);
  EXPECT_EQ(prices, c.prices);
  // The registry entry must carry the same generated price as the item it refers to, not just the
  // item.
  EXPECT_EQ(wallet_->lockItems[0].listItems[0].price, c.prices[0]);
  // The item's own label got the generated price at its enable-time initialisation.
  EXPECT_EQ(Text((order[0] + "Price").c_str()), std::to_string(c.prices[0]));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RegistryTest,
    ::testing::Values(RegistryCase{"TwoCategoriesOfTwo", {2, 2}, {2, 3, 102, 103}, {2500, 4750, 2500, 4750}},
                      RegistryCase{"ThreeItems", {3}, {2, 3, 4}, {2500, 4750, 6500}},
                      RegistryCase{"SevenItemsStartAtOne",
                                   {7},
                                   {1, 2, 3, 4, 5, 6, 7},
                                   {1000, 3000, 4750, 9500, 17000, 26500, 38000}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(LockItemTest, RegistryReportsEntriesBeyondTheMultiplierTable) {
  // The capture has to exist before LoadWallet, because the messages are logged while the registry
  // is being set up.
  LogCapture cap;
  std::vector<std::string> ids;
  json more = json::array();
  for (int i = 0; i < 9; ++i) {
    ids.push_back("i" + std::to_string(i));
    more.push_back(Item({ids.back()}));
  }
  LoadWallet({{"noLockItems", false}, {"lockItems", json::array({Category("a", {"i0"}), Category("big", ids)})}}, more);
  // Nine entries produce two messages, for positions 7 and 8, so the multiplier table covers
  // positions 0 to 6. The number in the message is the category's position counted from zero, here
  // the second one.
  EXPECT_EQ(cap.Count("LockItems array length more than ItemsRewardMultiplier array length!! LockItems array #1"), 2);
  EXPECT_FLOAT_EQ(wallet_->lockItems[1].listItems[8].multiplier, 0.0f);  // left unchanged
  EXPECT_FLOAT_EQ(wallet_->lockItems[1].listItems[6].multiplier, 5.0f);
}

TEST_F(LockItemTest, EmptyRegistryIsReported) {
  LogCapture cap;
  LoadWallet({{"noLockItems", false}});
  EXPECT_TRUE(cap.Contains("Lock items array is empty!"));
  // A second load with noLockItems set shows that the flag silences the message. It gets a capture
  // of its own because the first one already contains the text.
  Restart();
  LogCapture quiet;
  LoadWallet({{"noLockItems", true}});
  EXPECT_FALSE(quiet.Contains("Lock items array is empty!"));
}

TEST_F(LockItemTest, CategoryNameOfAnItemIsTheLastCategoryListingIt) {
  LoadWallet(
      {{"noLockItems", false},
       {"lockItems", json::array({Category("Heads", {"a"}), Category("Flags", {"b"}), Category("Sale", {"b"})})}},
      json::array({Item({"a"}), Item({"b"}), Item({"loose"})}));
  // "b" is listed under both Flags and Sale and the later one wins. An item that no category lists
  // gets the fallback name instead of an empty string.
  EXPECT_EQ(wallet_->GetLockItemCategoryName(ItemNamed("a")), "Heads");
  EXPECT_EQ(wallet_->GetLockItemCategoryName(ItemNamed("b")), "Sale");
  EXPECT_EQ(wallet_->GetLockItemCategoryName(ItemNamed("loose")), "NoNameCategory");
}

// ---------------------------------------------------------------------------------------------
// Simple items count down rewarded videos.

TEST_F(LockItemTest, SimpleItemUnlocksAfterItsThirdWatchedVideo) {
  LoadWallet(
      {},
      json::array({Item({"skin",
                         "Simple",
                         {{"itemIndex", 7}, {"lockOnStart", true}, {"useGlobalLock", false}, {"startCountAds", 3}}})}),
      true);
  // The item starts locked with the count taken from startCountAds. Being a Simple item, it shows
  // the box with the video count and hides the one with the price.
  LockItem* skin = ItemNamed("skin");
  EXPECT_TRUE(Shown("skinLock"));
  EXPECT_EQ(Text("skinCount"), "3");
  EXPECT_TRUE(Shown("skinCountBox"));
  EXPECT_FALSE(Shown("skinPriceBox"));
  // A video has to be ready before the dialog's yes button can play one, so the test waits here
  // and again after each video.
  WaitForVideo();
  // Only two texts are needed: the count goes 3, 2, 1, and the third video unlocks the item and
  // hides its count box. The check on video below also keeps the index inside this array.
  const char* counts[] = {"2", "1"};
  for (int video = 0; video < 3; ++video) {
    // Each pass goes the whole way: the dialog binds the item, yes starts the video, and the
    // finished video calls the item's Unlock, which takes one off the count.
    skin->ShowLockDialog();
    EXPECT_TRUE(Shown("simpleDialog"));
    wallet_->SimpleLockDialogYes();
    WatchToTheEnd();
    WaitForVideo();
    if (video < 2) {
      EXPECT_EQ(Text("skinCount"), counts[video]);
      EXPECT_FALSE(skin->available);
    }
  }
  EXPECT_TRUE(skin->available);
  // Two keys are kept for each item: the remaining videos under the "_CountAds" suffix and the
  // unlocked flag under the plain key. The flag is set once the count has reached 0.
  EXPECT_EQ(Prefs::GetInt("lockitem_7_CountAds"), 0);
  EXPECT_EQ(Prefs::GetInt("lockitem_7"), 1);
  EXPECT_FALSE(Shown("skinLock"));
  EXPECT_TRUE(Shown("skinSelected"));
  EXPECT_FALSE(Shown("skinCountBox"));
}

TEST_F(LockItemTest, CountIsReadFromTheStoreEvenWithoutItsLabel) {
  Prefs::SetInt("lockitem_8_CountAds", 3);
  LoadWallet({}, json::array({Item({"skin",
                                    "Simple",
                                    {{"itemIndex", 8},
                                     {"lockOnStart", true},
                                     {"useGlobalLock", false},
                                     {"currentCountAdsLabelUI", nullptr}}})}));
  // Calling Unlock directly does one step of the countdown, just as a finished video does. The
  // stored 3 becomes 2 and the item stays locked, so Unlock on a Simple item does not mean
  // unlocked at once.
  ItemNamed("skin")->Unlock();
  EXPECT_EQ(Prefs::GetInt("lockitem_8_CountAds"), 2);
  EXPECT_FALSE(ItemNamed("skin")->available);
}

TEST_F(LockItemTest, VideoStartedFromARewardDialogDoesNotUnlockTheBoundItem) {
  LoadWallet(
      {},
      json::array({Item({"skin", "Simple", {{"itemIndex", 9}, {"lockOnStart", true}, {"useGlobalLock", false}}}),
                   {{"name", "VideoButton"},
                    {"components", json::array({{{"type", "TimeBasedItem"}, {"fields", {{"available", true}}}}})}}}),
      true);
  WaitForVideo();
  ItemNamed("skin")->ShowLockDialog();  // bound: its Unlock waits for a video
  GameObject::Find("VideoButton")->GetComponent<TimeBasedItem>()->ShowUserDialog();
  // The skin is still bound when this video starts, so the finished video could reach its Unlock
  // as well. Only the reward may be paid.
  wallet_->RewardDialogYes(true);
  WatchToTheEnd();
  EXPECT_FALSE(ItemNamed("skin")->available);
  EXPECT_EQ(Prefs::GetInt("lockitem_9", 0), 0);
  // Proves that the video really paid out. Without this check the test would also pass if no video
  // had been played.
  EXPECT_GE(wallet_->currency, 2000);
}

// ---------------------------------------------------------------------------------------------
// Shop items.

TEST_F(LockItemTest, ShopItemIsBoughtOnlyWithEnoughMoney) {
  // One short of the price and exactly the price: the comparison must accept equality.
  for (int money : {499, 500}) {
    Restart();
    // Written before LoadWallet, so that the wallet starts with this amount.
    Prefs::SetInt("shopcurrency", money);
    LoadWallet(
        {},
        json::array({Item(
            {"hat", "Shop", {{"itemIndex", 5}, {"price", 500}, {"lockOnStart", true}, {"useGlobalLock", false}}})}));
    LockItem* hat = ItemNamed("hat");
    EXPECT_TRUE(Shown("hatLock"));
    EXPECT_EQ(Text("hatPrice"), "500");
    hat->Buy();
    const bool bought = money >= 500;
    EXPECT_EQ(hat->available, bought) << money;
    // A purchase at 500 leaves 500 - 500 = 0, and a refused one must leave the 499 untouched.
    EXPECT_EQ(wallet_->currency, bought ? 0 : money);
    EXPECT_EQ(Prefs::GetInt("lockitem_5", 0), bought ? 1 : 0);
    EXPECT_EQ(Shown("hatLock"), !bought);
  }
}

TEST_F(LockItemTest, ShopDialogsFollowTheMoneyHeld) {
  for (int money : {499, 500}) {
    Restart();
    Prefs::SetInt("shopcurrency", money);
    LoadWallet(
        {},
        json::array({Item(
            {"hat", "Shop", {{"itemIndex", 5}, {"price", 500}, {"lockOnStart", true}, {"useGlobalLock", false}}})}));
    ItemNamed("hat")->ShowLockDialog();
    // Exactly one of the two dialogs opens, chosen by comparing the money held with the price. The
    // price labels are filled in either way.
    EXPECT_EQ(Shown("shopDialog"), money >= 500);
    EXPECT_EQ(Shown("noMoneyDialog"), money < 500);
    EXPECT_EQ(Text("price"), "500");
    EXPECT_EQ(Text("buyPrice"), "-500");
    // Also pressed when the money is short, although the other dialog is showing. The handler must
    // check the money itself and not rely on the dialog having been the right one.
    wallet_->ShopLockDialogYes();
    EXPECT_EQ(ItemNamed("hat")->available, money >= 500);
    EXPECT_EQ(wallet_->currency, money >= 500 ? 0 : money);
    EXPECT_TRUE(Playing(wallet_->aSource)) << "success or deny sound";
    wallet_->CloseShopLockDialog();
    EXPECT_FALSE(Shown("shopDialog") || Shown("noMoneyDialog"));
  }
}

TEST_F(LockItemTest, ShopDialogHandlersDoNothingWithoutABoundItem) {
  LoadWallet();
  // With no item bound there is no price to compare, so both handlers must return early. Even the
  // deny sound stays silent, unlike a refused purchase.
  wallet_->ShowShopLockDialog();
  wallet_->ShopLockDialogYes();
  EXPECT_FALSE(Shown("shopDialog") || Shown("noMoneyDialog"));
  EXPECT_FALSE(Playing(wallet_->aSource));
}

// ---------------------------------------------------------------------------------------------
// Binding, overlays and keys.

TEST_F(LockItemTest, BindingWhileAGlobalLockItemIsBoundOnlyUnbindsIt) {
  LoadWallet({}, json::array({Item({"a", "Simple", {{"itemIndex", 11}, {"lockOnStart", true}}}),
                              Item({"b", "Simple", {{"itemIndex", 12}, {"lockOnStart", true}}})}));
  LockItem* a = ItemNamed("a");
  LockItem* b = ItemNamed("b");
  // Loading may already have bound one of the items, since both use the global lock. Clearing
  // first gives the test a known start.
  wallet_->ClearLockItem();
  wallet_->SetLockItem(a);
  ASSERT_EQ(wallet_->currentLockItem.Get(), a);
  // Binding b only releases a, and a second call is needed to bind b. Code that switches between
  // global-lock items must clear first or call twice.
  wallet_->SetLockItem(b);
  EXPECT_FALSE(wallet_->currentLockItem);
  // Releasing must also take a's Unlock off the video event, or the next finished video would
  // count for an item that is no longer bound.
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.Contains(a, &LockItem::Unlock));
  wallet_->SetLockItem(b);
  EXPECT_EQ(wallet_->currentLockItem.Get(), b);
  EXPECT_TRUE(AdsManager::OnRewardedVideoShown.Contains(b, &LockItem::Unlock));
}

TEST_F(LockItemTest, MultiplierLabelShowsTheItemsMultiplierWhereOneExists) {
  // The order of the cases matters, because an index without a multiplier leaves the label as it
  // was: 8 keeps the "5" set by 7, then 2 changes it to "1.25" and 0 keeps that.
  const std::pair<int, const char*> cases[] = {{1, ""},  {3, "1.25"}, {5, "3"},   {7, "5"},
                                               {8, "5"}, {2, "1.25"}, {0, "1.25"}};
  LoadWallet({}, json::array({Item({"x", "Shop", {{"useGlobalLock", false}}})}));
  LockItem* x = ItemNamed("x");
  for (const auto& [index, shown] : cases) {
    wallet_->ClearLockItem();
    // The index is changed behind the wallet's back, so the item is bound again to make the label
    // follow it.
    x->itemIndex = index;
    wallet_->SetLockItem(x);
    EXPECT_EQ(Text("multiplier"), shown) << "index " << index;  // unchanged where there is none
  }
}

TEST_F(LockItemTest, ItemWrittenUnlockedByAChestShowsSoAtItsNextInitialisation) {
  LoadWallet(
      {}, json::array({Item({"skin", "Shop", {{"itemIndex", 21}, {"lockOnStart", true}, {"useGlobalLock", false}}})}));
  EXPECT_TRUE(Shown("skinLock"));
  // Writing the key does not touch the live item. Switching the object off and on runs its
  // initialisation again, which reads the stored flag.
  Prefs::SetInt("lockitem_21", 1);
  GameObject* go = ItemNamed("skin")->gameObject();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(ItemNamed("skin")->available);
  EXPECT_FALSE(Shown("skinLock"));
}

TEST_F(LockItemTest, GlobalLockItemDrivesTheSharedOverlay) {
  // Listed in the registry, so its enable-time initialisation is its second one and applies its state.
  LoadWallet({{"noLockItems", false}, {"lockItems", json::array({Category("Skins", {"skin"})})}},
             json::array({Item({"skin", "Shop", {{"lockOnStart", true}}})}));
  EXPECT_TRUE(Shown("shopLock"));
  Prefs::SetInt("shopcurrency", 0);
  wallet_->AddCurrency(100, false);
  ItemNamed("skin")->Buy();
  EXPECT_FALSE(Shown("shopLock"));
  ItemNamed("skin")->gameObject()->SetActive(false);  // disabling closes the shared overlay
  EXPECT_FALSE(Shown("shopLock"));
  // Disabling the item also unbinds it, so the wallet is not left pointing at an inactive item.
  EXPECT_FALSE(wallet_->currentLockItem);
}

TEST_F(LockItemTest, OwnOverlayMissingIsReportedAndChangesNothing) {
  LogCapture cap;
  LoadWallet(
      {},
      json::array({Item({"skin", "Shop", {{"itemIndex", 23}, {"useGlobalLock", false}, {"localLockUI", nullptr}}})}));
  // The explicit null took the place of the default overlay reference, so Lock finds nothing to
  // show. It logs the error and the selection mark stays visible.
  ItemNamed("skin")->Lock();
  EXPECT_TRUE(cap.Contains("Item's local LockUI not found!"));
  EXPECT_TRUE(Shown("skinSelected"));
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt("lockitem_23", -1), 0);
}

TEST_F(LockItemTest, UnlockIsReportedOnlyWhenSomeoneListens) {
  json more = json::array({{{"name", "Analytics"}, {"components", json::array({{{"type", "Analytics"}}})}},
                           Item({"a", "Shop", {{"itemIndex", 31}, {"lockOnStart", true}, {"useGlobalLock", false}}}),
                           Item({"b", "Shop", {{"itemIndex", 32}, {"lockOnStart", true}, {"useGlobalLock", false}}})});
  LoadWallet({}, more);
  // Collects the item index from each "Unlock Skin" event sent so far. It reads the events afresh
  // at every call, so it can be compared before and after an unlock.
  auto unlockEvents = [] {
    std::vector<std::string> indexes;
    for (auto& e : SdkSystem::Suite()->Analytics().Events())
      if (e.name == "Unlock Skin") indexes.push_back(std::get<std::string>(e.parameters.at(0).value));
    return indexes;
  };
  ItemNamed("a")->Unlock();
  // Without a listener the unlock is still stored, but no analytics event is sent.
  EXPECT_EQ(Prefs::GetInt("lockitem_31"), 1);
  EXPECT_TRUE(unlockEvents().empty());

  // The component subscribes in OnEnable as it is added, so it is in place before the next unlock.
  // The earlier unlock of "a" is not reported afterwards: the list holds only 32.
  auto* listener = CreateGameObject("Listener2")->AddComponent<UnlockListener>();
  ItemNamed("b")->Unlock();
  EXPECT_EQ(listener->told, 1);
  EXPECT_EQ(unlockEvents(), std::vector<std::string>{"32"});
}

TEST_F(LockItemTest, UnlockedItemsAreNotUnlockedAgainAtEveryInitialisation) {
  // Stored before the load, so the item is already owned at its very first initialisation.
  Prefs::SetInt("lockitem_41", 1);
  json more = json::array({{{"name", "Analytics"}, {"components", json::array({{{"type", "Analytics"}}})}},
                           {{"name", "Unlocks"}, {"components", json::array({{{"type", "UnlockListener"}}})}},
                           Item({"owned", "Simple", {{"itemIndex", 41}, {"useGlobalLock", false}}})});
  LoadWallet({}, more);
  GameObject* go = ItemNamed("owned")->gameObject();
  for (int i = 0; i < 3; ++i) {
    go->SetActive(false);
    go->SetActive(true);
  }
  EXPECT_TRUE(ItemNamed("owned")->available);
  EXPECT_FALSE(Shown("ownedLock"));
  // The listener is part of the same scene, so an unlock reported during loading would be counted
  // too. Zero covers the first initialisation and the three repeats.
  EXPECT_EQ(GameObject::Find("Unlocks")->GetComponent<UnlockListener>()->told, 0);
  // A missing key shows that no countdown step ran. Treating an owned item as a new unlock would
  // have written a count.
  EXPECT_FALSE(Prefs::HasKey("lockitem_41_CountAds"));
}

// A Simple item without lockOnStart starts unlocked and spends none of its videos, however often
// it is initialised again (re-enabled, or after each completed video as a global-lock item).
TEST_F(LockItemTest, SimpleItemWithoutLockOnStartStartsUnlockedWithoutSpendingVideos) {
  json more =
      json::array({{{"name", "Analytics"}, {"components", json::array({{{"type", "Analytics"}}})}},
                   {{"name", "Unlocks"}, {"components", json::array({{{"type", "UnlockListener"}}})}},
                   Item({"free", "Simple", {{"itemIndex", 43}, {"useGlobalLock", false}, {"startCountAds", 3}}})});
  LoadWallet({}, more);
  LockItem* item = ItemNamed("free");
  for (int i = 0; i < 3; ++i) {
    item->gameObject()->SetActive(false);
    item->gameObject()->SetActive(true);
  }
  EXPECT_TRUE(item->available);
  EXPECT_EQ(Prefs::GetInt("lockitem_43"), 1);
  EXPECT_FALSE(Shown("freeLock"));
  EXPECT_TRUE(Shown("freeSelected"));
  EXPECT_FALSE(Prefs::HasKey("lockitem_43_CountAds"));
  // Exactly one: the first initialisation unlocks the item and stores the flag, and the three
  // later ones find it stored and report nothing. An item already owned at load gives 0 in the
  // test above.
  EXPECT_EQ(GameObject::Find("Unlocks")->GetComponent<UnlockListener>()->told, 1);
}

}  // namespace
}  // namespace fw::game::test_economy
