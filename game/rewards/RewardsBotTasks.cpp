// What the autoplay bot does with the rewards between levels, as a player would and only by tapping:
// it opens the chest panel's closed chest, then the chests of the chest room behind it with its keys
// (and takes the three-keys video once, when one is ready), opens
// the loot chest on the tower (watching the video when the chest asks for one), and buys a skin by
// draw when it can afford one, wearing the skin it got. Per level it reports "chests" (money from
// chests), "lootBox" ("skin", "money" or null) and "skinsOwned" (the running total).
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/battle/BotTask.h"
#include "game/battle/GameController.h"
#include "game/battle/Tower.h"
#include "game/rewards/ChestRoom.h"
#include "game/rewards/ChestsManager.h"
#include "game/rewards/LootBox.h"
#include "game/rewards/LootBoxManager.h"
#include "game/rewards/RewardsServices.h"
#include "game/rewards/ShopManager.h"
#include "game/services/AdsManager.h"

namespace fw::game {
namespace {

bool Active(const GameObject* go) { return go && go->activeInHierarchy(); }

// Waits that depend on a rewarded video give up after this long (a video that never pays).
constexpr double kVideoWait = 20.0;

class ChestPanelTask : public BotTask {
 public:
  void AttemptEnded(BotContext& bot, bool /*won*/) override {
    bot.report()["chests"] = 0;
    moneyAtShow_ = -1;
    waitSince_ = -1;
    videoWaitSince_ = -1;
    videoTried_ = false;
  }

  bool BetweenLevels(BotContext& bot) override {
    GameController& gc = bot.battle();
    GameObject* panel = gc.chestsManager;
    if (!Active(gc.chestPanel) || !Active(panel)) return false;
    auto* manager = panel->GetComponent<ChestsManager>();
    if (!manager) return false;
    if (moneyAtShow_ < 0) moneyAtShow_ = rewards::Money();
    bot.report()["chests"] = rewards::Money() - moneyAtShow_;
    const auto* room = panel->GetComponent<ChestRoom>();
    // The closed chest comes first: its tap opens the room.
    if (GameObject* closed = room ? room->ShownClosedChest() : nullptr) {
      if (Transform* face = closed->transform()->Find("Chest");
          face && Active(closed) && bot.CanTap(*face->gameObject()))
        return bot.Tap(*face->gameObject());
      return true;  // opening: the room shows in the next frame
    }
    if (gc.keys > 0) {
      waitSince_ = -1;
      return TapNextChest(bot, *panel);
    }
    const double now = Time::timeAsDouble();
    const LootBoxManager* grid = room ? room->lootBoxManager.Get() : nullptr;
    if (waitSince_ >= 0) {
      // The keys video is playing: wait for it to pay, or give up on it.
      if (now - waitSince_ < kVideoWait && !manager->adsUsed && grid && grid->IsShowingAds()) return true;
      waitSince_ = -1;
      videoWaitSince_ = -1;
      return false;
    }
    GameObject* more = room && room->buttonGetAttempts ? room->buttonGetAttempts->gameObject() : nullptr;
    if (!manager->adsUsed && !videoTried_ && Active(more)) {
      // A player waits for a ready video: the button asks for nothing while none is.
      if (!AdsManager::IsRewardedAvailable()) {
        if (videoWaitSince_ < 0) videoWaitSince_ = now;
        if (now - videoWaitSince_ < kVideoWait) return true;
      } else if (bot.Tap(*more)) {
        waitSince_ = now;
        videoTried_ = true;  // a video that did not pay is not asked for again
        return true;
      }
    }
    // Leaves the room for the win panel (and its loot chest) through the panel's continue button.
    if (Active(manager->btnNoThanks)) return bot.Tap(*manager->btnNoThanks);
    return false;
  }

 private:
  // Taps the first closed chest of the chest room where it is drawn, once the fly-in has brought it
  // to where a finger would touch it.
  static bool TapNextChest(BotContext& bot, GameObject& panel) {
    const auto* room = panel.GetComponent<ChestRoom>();
    const LootBoxManager* grid = room ? room->lootBoxManager.Get() : nullptr;
    const Camera* cam = grid ? grid->camLootBox.Get() : nullptr;
    if (!cam || !grid->IsShowBoxes()) return false;
    for (const Ref<LootBox>& ref : grid->lootBoxes) {
      const LootBox* box = ref;
      if (!box || box->isOpened) continue;
      const Vec3 s = cam->WorldToScreenPoint(box->transform()->position() + Vec3(0, 0.4f, 0));
      RaycastHit hit;
      if (s.z <= 0 || !Physics::Raycast(cam->ScreenPointToRay(s), &hit) || hit.gameObject() != box->gameObject())
        return true;
      bot.Stroke({Vec2(s)});
      return true;
    }
    return false;
  }

  int moneyAtShow_ = -1;
  double waitSince_ = -1;
  double videoWaitSince_ = -1;
  bool videoTried_ = false;
};
FW_REGISTER_BOT_TASK(ChestPanelTask, 200)

class LootChestTask : public BotTask {
 public:
  void AttemptEnded(BotContext& bot, bool won) override {
    bot.report()["lootBox"] = nullptr;
    pending_ = won;
    tappedAt_ = -1;
    firstLook_ = -1;
    videoWaitSince_ = -1;
  }

  bool BetweenLevels(BotContext& bot) override {
    GameController& gc = bot.battle();
    if (!pending_) return false;
    Tower* tower = gc.myTower;
    LootBox* box = tower && tower->chestScript ? tower->chestScript->GetComponent<LootBox>() : nullptr;
    // Only from the win panel: the chest and flag panels cover the tower.
    if (!box || !Active(tower->myChest) || !Active(gc.winPanel) || Active(gc.flagPanel) || Active(gc.chestPanel))
      return false;
    if (!box->lastReward.empty()) {
      bot.report()["lootBox"] = box->lastReward;
      pending_ = false;
      return false;
    }
    const double now = Time::timeAsDouble();
    if (box->isOpened) {
      // Opening (its animation gives the reward) or waiting for its video.
      if (tappedAt_ >= 0 && now - tappedAt_ < kVideoWait) return true;
      pending_ = false;
      return false;
    }
    if (tappedAt_ >= 0) {
      // Tapped, yet still shut: something covers it or the tap went elsewhere.
      if (now - tappedAt_ < 0.5) return true;
      bot.Fail("a tap on the loot chest on the tower did not open it");
      return true;
    }
    const Camera* cam = gc.myCamera;
    if (!cam) return false;
    const Vec3 s = cam->WorldToScreenPoint(box->transform()->position() + Vec3(0, 0.4f, 0));
    // The camera glides to the win view first: a finger taps once the chest is what it would touch.
    RaycastHit hit;
    const bool onChest =
        s.z > 0 && Physics::Raycast(cam->ScreenPointToRay(s), &hit) && hit.gameObject() == box->gameObject();
    if (!onChest) {
      if (firstLook_ < 0) firstLook_ = now;
      if (now - firstLook_ < 3.0) return true;
      bot.Fail("the loot chest on the tower stays covered from the win view");
      return true;
    }
    // From the chest that costs a video on, a player waits until a video is ready: a tap before
    // that spends the chest's one chance for this win.
    if (gc.currentLevel > 2 && !AdsManager::IsRewardedAvailable()) {
      if (videoWaitSince_ < 0) videoWaitSince_ = now;
      if (now - videoWaitSince_ < kVideoWait) return true;
    }
    bot.Stroke({Vec2(s)});
    tappedAt_ = now;
    return true;
  }

 private:
  double videoWaitSince_ = -1;
  bool pending_ = false;
  double tappedAt_ = -1;
  double firstLook_ = -1;
};
FW_REGISTER_BOT_TASK(LootChestTask, 210)

class ShopTask : public BotTask {
 public:
  void AttemptEnded(BotContext& bot, bool /*won*/) override {
    if (const ShopManager* shop = ShopManager::Instance) bot.report()["skinsOwned"] = shop->OwnedSkins();
  }

  bool BetweenLevels(BotContext& bot) override {
    ShopManager* shop = ShopManager::Instance;
    if (!shop || !shop->block) return false;
    // The running total, after whatever the chests and the loot chest gave.
    bot.report()["skinsOwned"] = shop->OwnedSkins();
    GameObject* panel = shop->block->transform()->parent()->gameObject();
    if (Active(panel)) return InShop(bot, *shop, panel);
    if (!shop->CanDraw()) return false;
    // The shop opens from the panel on screen (start or win panel); the others leave it for later.
    GameController& gc = bot.battle();
    for (GameObject* from : {gc.winPanel.Get(), GameObject::Find("StartPanel")}) {
      if (!Active(from) || Active(gc.flagPanel)) continue;
      if (Transform* button = from->transform()->Find("ShopButton"); button && Active(button->gameObject())) {
        boughtBefore_ = shop->OwnedSkins();
        return bot.Tap(*button->gameObject());
      }
    }
    return false;
  }

 private:
  bool InShop(BotContext& bot, ShopManager& shop, GameObject* panel) {
    if (shop.isDrawing) return true;  // the selector hops; the block covers the buttons
    if (shop.OwnedSkins() == boughtBefore_ && shop.CanDraw()) return bot.Press(panel, "RandomizeCategory");
    // Wear the skin the draw gave: turn to its page, then tap it.
    if (ShopItem* got = shop.ci;
        got && got->isBought && SkinManagerWears() != got->index && shop.OwnedSkins() > boughtBefore_) {
      if (Active(got->gameObject())) return bot.Tap(*got->gameObject());
      return bot.Press(panel, "SkinsRight");
    }
    return bot.Press(panel, "Switch");  // back
  }
  static int SkinManagerWears() { return rewards::CurrentPlayerSkin(); }

  int boughtBefore_ = 0;
};
FW_REGISTER_BOT_TASK(ShopTask, 220)

}  // namespace
}  // namespace fw::game
