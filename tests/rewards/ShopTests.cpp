// The skins shop: ownership and price on a fresh install and after purchases, the draw among the
// items left (money first, then the hops, then the item it stops on), and choosing skins.
#include <set>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ui/Label.h"
#include "game/shell/SoundManager.h"
#include "tests/rewards/RewardsFixture.h"

namespace fw::game::test_rewards {
namespace {

class ShopTest : public RewardsTest {
 protected:
  // Valid for 0 to 7 and only once the battle is loaded; the index is not checked.
  ShopItem& Item(int i) const { return *Shop().allSkins[static_cast<std::size_t>(i)]; }
  // Runs the draw started by the purchase button to its end.
  void FinishDraw() { ASSERT_TRUE(RunUntil([&] { return !Shop().isDrawing; }, 8)); }
  static bool NotSoundPlays() { return SoundManager::Instance->soundNot->isPlaying(); }
};

TEST_F(ShopTest, AFreshInstallOwnsTheFirstSkinWearsItAndPricesTheNextDraw) {
  LoadBattle();
  EXPECT_TRUE(Item(0).isBought);
  // The fallback is 0, so reading 1 proves that the start stored the key.
  EXPECT_EQ(Prefs::GetInt("Category0", 0), 1);
  EXPECT_EQ(Prefs::GetInt("lockitem_2000", 0), 1);
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(Item(i).IsOwned()) << i;
  EXPECT_EQ(Prefs::GetInt("PlayerSkin", -1), 0);
  EXPECT_EQ(Skins().currentFlag, 0);
  EXPECT_EQ(Skins().flags[0]->MaterialAt(1)->mainTexture, Skins().flagMaterials[0]->mainTexture);
  EXPECT_EQ(Shop().categoriesBought, 1);
  // The price list is indexed by the number of skins owned: with one owned, the next draw costs
  // entry 1.
  EXPECT_EQ(Shop().categoryPrice, Shop().categoryPrices[1]);
  EXPECT_EQ(Shop().priceLabel->text, std::to_string(Shop().categoryPrices[1]));
  EXPECT_EQ(Shop().categoriesLeft.size(), 7u);
  EXPECT_EQ(Shop().activeSkinSelector->transform()->parent(), Item(0).transform());
}

TEST_F(ShopTest, ThePriceFollowsTheNumberOfItemsOwned) {
  const struct {
    std::set<int> bought;
  } cases[] = {{{}}, {{3}}, {{1, 2, 5}}, {{1, 2, 3, 4, 5, 6, 7}}};
  for (const auto& c : cases) {
    // Restart keeps the data folder, so the purchases of the case before would otherwise count in
    // this one.
    Prefs::DeleteAll();
    for (int i : c.bought) Prefs::SetInt("Category" + std::to_string(i), 1);
    Restart();
    // Item 0 is owned without being listed: {1, 2, 5} makes four owned, price entry 4 and four
    // items left.
    const int owned = 1 + static_cast<int>(c.bought.size());
    EXPECT_EQ(Shop().categoriesBought, owned);
    EXPECT_EQ(Shop().OwnedSkins(), owned);
    EXPECT_EQ(Shop().categoryPrice, Shop().categoryPrices[static_cast<std::size_t>(owned)]);
    EXPECT_EQ(Shop().categoriesLeft.size(), static_cast<std::size_t>(8 - owned));
    // With all eight owned nothing is left to draw, and the buy button goes.
    EXPECT_EQ(Shop().btnBuy->activeSelf(), owned < 8);
  }
}

TEST_F(ShopTest, ADrawTakesTheMoneyFirstHopsAndBuysWhereItStops) {
  // (items left, hops): min(15, 2 x left) hops of a quarter second; with fewer than eight left the
  // selector always stops on the first entry of the shuffled list.
  const struct {
    int left;
    int hops;
  } cases[] = {{1, 2}, {3, 6}, {7, 14}};
  for (const auto& c : cases) {
    Prefs::DeleteAll();
    // Leaves exactly c.left items: for 3 left, items 1 to 4 are bought, which with item 0 makes
    // five owned of eight.
    for (int i = 1; i < 8 - c.left; ++i) Prefs::SetInt("Category" + std::to_string(i), 1);
    Restart();
    ASSERT_EQ(Shop().categoriesLeft.size(), static_cast<std::size_t>(c.left));
    const int price = Shop().categoryPrice;
    SetMoney(price);
    // Kept before the draw, since the purchase takes the item off the list and shuffles the rest.
    GameObject* first = Shop().categoriesLeft[0];
    Shop().RandomizeCategory();
    // Read before any frame runs: the money goes inside the call, not when the selector stops.
    EXPECT_EQ(Wallet().currency, 0) << "a purchase with exactly the price leaves nothing";
    Frames(2);
    EXPECT_TRUE(Shop().block->activeSelf());
    EXPECT_TRUE(Shop().buySelector->activeSelf());
    Shop().RandomizeCategory();  // the block is up: no second purchase
    EXPECT_EQ(Wallet().currency, 0);
    // The longest case, 14 hops of a quarter second, takes 3.5 seconds, well within the 8 allowed.
    FinishDraw();
    EXPECT_EQ(Shop().lastHops, c.hops);
    EXPECT_FALSE(Shop().block->activeSelf());
    EXPECT_FALSE(Shop().buySelector->activeSelf());
    ShopItem* bought = first->GetComponent<ShopItem>();
    EXPECT_TRUE(bought->isBought);
    EXPECT_EQ(Prefs::GetInt("Category" + std::to_string(bought->index), 0), 1);
    EXPECT_EQ(Shop().categoriesLeft.size(), static_cast<std::size_t>(c.left - 1));
    // 8 - left skins were owned before and the draw adds one: with 3 left, the next price is entry
    // 6.
    EXPECT_EQ(Shop().categoryPrice, Shop().categoryPrices[static_cast<std::size_t>(9 - c.left)]);
  }
}

TEST_F(ShopTest, DrawsNeverGiveAnOwnedItemAndStopWhenAllAreOwned) {
  LoadBattle();
  SetMoney(100000);
  // Starts with the skin owned from the install, so seven draws must fill the set to eight.
  std::set<int> got{0};
  for (int round = 0; round < 7; ++round) {
    Shop().RandomizeCategory();
    FinishDraw();
    int owned = 0;
    for (int i = 0; i < 8; ++i) {
      if (!Item(i).isBought) continue;
      ++owned;
      got.insert(i);
    }
    // Round 0 ends with two skins owned, round 6 with all eight; a repeated item would leave the
    // count one short.
    EXPECT_EQ(owned, round + 2) << "every draw adds one skin not owned before";
  }
  EXPECT_EQ(got.size(), 8u);
  EXPECT_FALSE(Shop().btnBuy->activeSelf());
  EXPECT_FALSE(Shop().btnGetIt->activeSelf());
  const int money = Wallet().currency;
  // Money is still plentiful here, so only the empty list can stop this purchase.
  Shop().RandomizeCategory();
  Frames(5);
  EXPECT_EQ(Wallet().currency, money);
  EXPECT_FALSE(Shop().isDrawing);
}

TEST_F(ShopTest, TheSkinsComeInTheSameOrderForTheSameSeed) {
  // The list of items left is shuffled after every purchase; a seeded run must draw them alike.
  const auto drawOrder = [&](std::uint64_t seed) {
    // A folder for each run: with the purchases of the first run on disk, the second would have
    // nothing left to draw.
    test::TempDir folder;
    engine_.reset();
    engine_ = std::make_unique<Engine>(MakeConfig());
    PlatformOptions options;
    options.dataDir = folder.path();
    Platform::Install(engine(), options);
    // Seeded before the load, so random numbers used while the scene starts repeat as well.
    Random::Seed(seed);
    LoadBattle();
    SetMoney(100000);
    std::vector<int> order;
    for (int round = 0; round < 7; ++round) {
      Shop().RandomizeCategory();
      FinishDraw();
      // A draw that leaves no item adds nothing to the order, and the size check below then fails.
      if (Shop().ci) order.push_back(Shop().ci->index);
    }
    Prefs::Save();
    // The engine must go before the lambda returns, because the folder it writes to is a local
    // that ends there.
    engine_.reset();
    return order;
  };
  const std::vector<int> first = drawOrder(5);
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(drawOrder(5), first);
  // Each run leaves engine_ empty, so the fixture gets an engine again before the test ends.
  engine_ = std::make_unique<Engine>(MakeConfig());
}

TEST_F(ShopTest, TooLittleMoneyPlaysTheDenyingSoundAndChangesNothing) {
  LoadBattle();
  // One coin short is the edge of the refusal; a purse holding exactly the price buys.
  SetMoney(Shop().categoryPrice - 1);
  Shop().RandomizeCategory();
  EXPECT_TRUE(NotSoundPlays());
  Frames(60);
  EXPECT_EQ(Wallet().currency, Shop().categoryPrice - 1);
  EXPECT_EQ(Shop().OwnedSkins(), 1);
}

TEST_F(ShopTest, OnlyOwnedSkinsCanBeChosen) {
  LoadBattle();
  // A locked skin: refused with the denying sound; the worn skin and its key stay.
  Item(3).OnClick();
  // No frame has run since the tap, so the sound must start inside OnClick.
  EXPECT_TRUE(NotSoundPlays());
  EXPECT_EQ(Skins().currentPlayer, 0);
  EXPECT_EQ(Prefs::GetInt("PlayerSkin", -1), 0);
  // Bought, or won from a loot box: chosen, worn and framed.
  Item(3).Unlock();
  Item(3).OnClick();
  EXPECT_EQ(Skins().currentPlayer, 3);
  EXPECT_EQ(Prefs::GetInt("PlayerSkin", -1), 3);
  EXPECT_EQ(Skins().playerMaterial->mainTexture, Skins().playerTextures[3]->mainTexture);
  EXPECT_EQ(Shop().activeSkinSelector->transform()->parent(), Item(3).transform());
  // The second way to own a skin: item i also counts as owned by the key lockitem_ with 2000 + i.
  // It is written here directly and honoured by the next click, without a restart.
  Prefs::SetInt("lockitem_2006", 1);
  Item(6).OnClick();
  EXPECT_EQ(Skins().currentPlayer, 6);
}

TEST_F(ShopTest, PagesWrapAroundBothWays) {
  LoadBattle();
  const int pages = static_cast<int>(Shop().skinGroups.size());
  ASSERT_EQ(pages, 2);
  // Each step goes on from the page before: from page 0, -1 wraps to 1 and -1 returns to 0, then 1
  // leads to 1 and 1 wraps to 0.
  const struct {
    int shift;
    int page;
  } steps[] = {{-1, 1}, {-1, 0}, {1, 1}, {1, 0}};
  for (const auto& s : steps) {
    Shop().SkinsShift(s.shift);
    EXPECT_EQ(Shop().currentSkinGroup, s.page);
    for (int p = 0; p < pages; ++p) {
      // Exactly one page and its dot may be active, so the page left behind must have been
      // switched off.
      EXPECT_EQ(Shop().skinGroups[static_cast<std::size_t>(p)]->activeSelf(), p == s.page);
      EXPECT_EQ(Shop().dots[static_cast<std::size_t>(p)]->activeSelf(), p == s.page);
    }
  }
}

}  // namespace
}  // namespace fw::game::test_rewards
