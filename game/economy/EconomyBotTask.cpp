// The autoplay bot's part of the economy: between levels it spins the prize wheel when a free spin
// waits (then closes the bonus panel), opens the achievements while their reward mark shows and
// takes every reward it can, and closes the crystal dialogs. Each level's report gains the crystal
// balance ("crystals"), the achievement rewards taken after that level ("achievementRewardsTaken")
// and the wheel's spins ("wheelSpins").
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/battle/BotTask.h"
#include "game/battle/GameController.h"
#include "game/economy/Achieve.h"
#include "game/economy/AchieveManager.h"
#include "game/economy/CustomCurrencyController.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/CustomTimeBasedItem.h"
#include "game/economy/IndicatorController.h"
#include "game/economy/Roulette.h"
#include "game/shell/OpenPopup.h"

namespace fw::game {
namespace {

bool Shown(const GameObject* object) { return object && object->activeInHierarchy(); }

// The first shown, enabled button of the scene bound to `method` that a finger can reach.
GameObject* ReachableButton(BotContext& bot, const std::string& method) {
  for (GameObject* root : bot.battle().gameObject()->scene()->GetRootObjects()) {
    for (Button* b : root->GetComponentsInChildren<Button>()) {
      if (!b->isEnabled() || !Shown(b->gameObject())) continue;
      for (const UiCallback& c : b->onClick)
        if (c.method == method && bot.CanTap(*b->gameObject())) return b->gameObject();
    }
  }
  return nullptr;
}

class EconomyBotTask : public BotTask {
 public:
  bool BetweenLevels(BotContext& bot) override {
    if (CustomCurrencyController* crystals = CustomCurrencyController::Instance.Get()) {
      if (Shown(crystals->noCrystalsDialogUI.Get()))
        return bot.Press(crystals->noCrystalsDialogUI, "CloseNoCrystalsDialog");
      if (Shown(crystals->rewardDialogUI.Get())) return bot.Press(crystals->rewardDialogUI, "CloseRewardDialog");
      if (Shown(crystals->buyDialogUI.Get())) return bot.Press(crystals->buyDialogUI, "CloseBuyDialog");
    }
    if (Wheel(bot)) return true;
    return Achievements(bot);
  }

  void AttemptBegan(BotContext& bot) override {
    // What happened before the first level counts with the first level.
    if (!begun_) {
      for (const auto& [field, value] : beforeFirst_.items()) bot.report()[field] = value;
      begun_ = true;
    }
    Record(bot);
  }
  void AttemptEnded(BotContext& bot, bool) override { Record(bot); }

 private:
  // The bonus panel: wait for a turning wheel, take a waiting free spin, then close the panel.
  bool Wheel(BotContext& bot) {
    // The wheel's objects wake when its panel first opens, so the battle's roulette button leads.
    auto* button = RouletteButton(bot);
    Roulette* wheel = button ? button->rouletteScript.Get() : nullptr;
    if (!wheel) return false;
    if (!Shown(wheel->gameObject()))
      return CloseCalendarOpenedWithTheWheel(bot) || OpenWheelForFreeSpin(bot, *button, *wheel);
    if (wheel->isToGive) return true;
    if (button->available && button->state == CustomTimeBasedItem::RouletteState::Free &&
        Shown(button->freeButton.Get()) && bot.Tap(*button->freeButton)) {
      Count(bot, "wheelSpins");
      return true;
    }
    // The panel's close button: an opener that closes.
    for (GameObject* root : bot.battle().gameObject()->scene()->GetRootObjects()) {
      for (OpenBonusPanel* closer : root->GetComponentsInChildren<OpenBonusPanel>()) {
        GameObject* go = closer->gameObject();
        if (!closer->active && go->GetComponent<Button>() && bot.CanTap(*go)) {
          closeCalendar_ = true;
          return bot.Tap(*go);
        }
      }
    }
    return false;
  }

  // A free spin waits while the wheel is closed: a button that opens the bonus panel.
  static CustomTimeBasedItem* RouletteButton(BotContext& bot) {
    return dynamic_cast<CustomTimeBasedItem*>(HookOn<IRouletteButton>(bot.battle().rouletteBtn.Get()));
  }

  // The battle opens the daily calendar with the wheel; once the wheel is closed, so is that.
  bool CloseCalendarOpenedWithTheWheel(BotContext& bot) {
    if (!closeCalendar_) return false;
    closeCalendar_ = false;
    GameObject* close = ReachableButton(bot, "CloseRewardsWindow");
    return close && bot.Tap(*close);
  }

  bool OpenWheelForFreeSpin(BotContext& bot, const CustomTimeBasedItem& button, const Roulette& wheel) {
    if (!button.available) return false;
    for (GameObject* root : bot.battle().gameObject()->scene()->GetRootObjects()) {
      for (Button* b : root->GetComponentsInChildren<Button>()) {
        if (!b->isEnabled() || !Shown(b->gameObject())) continue;
        for (const UiCallback& c : b->onClick) {
          const auto* opener = c.target ? c.target->GetComponent<TowerOpenPopup>() : nullptr;
          const bool opensWheel = opener && opener->toOpen && wheel.transform()->IsChildOf(opener->toOpen->transform());
          if (c.method == "OnClick" && opensWheel && bot.CanTap(*b->gameObject())) return bot.Tap(*b->gameObject());
        }
      }
    }
    return false;
  }

  bool Achievements(BotContext& bot) {
    AchieveManager* achievements = AchieveManager::Instance.Get();
    if (!achievements || !achievements->isInit) return false;
    GameObject* window = achievements->achievementsWindow.Get();
    if (Shown(window)) {
      for (const auto* rows : {&achievements->achieves, &achievements->achieves_Daily}) {
        for (const auto& row : *rows) {
          Achieve* a = row.Get();
          if (!a || !a->isCanGet || !Shown(a->btnGet.Get()) || !bot.CanTap(*a->btnGet)) continue;
          if (!bot.Tap(*a->btnGet)) return true;
          Count(bot, "achievementRewardsTaken");
          return true;
        }
      }
      return bot.Press(window, "CloseAchievementsWindow");
    }
    const IndicatorController* indicators = IndicatorController::Instance.Get();
    if (!indicators || !indicators->isHaveAchieve) return false;
    if (GameObject* open = ReachableButton(bot, "OpenAchievementsWindow")) return bot.Tap(*open);
    return false;
  }

  void Record(BotContext& bot) {
    if (const CustomCurrencyData* store = CustomCurrencyData::Instance.Get())
      bot.report()["crystals"] = store->currentValue;
    for (const char* field : {"achievementRewardsTaken", "wheelSpins"})
      if (!bot.report().contains(field)) bot.report()[field] = 0;
  }

  // Between levels the report is that of the level just finished; before the first level there is
  // none yet, so the counts wait here.
  void Count(BotContext& bot, const char* field) {
    Json& into = begun_ ? bot.report() : beforeFirst_;
    into[field] = into.value(field, 0) + 1;
  }

  bool begun_ = false;
  bool closeCalendar_ = false;
  Json beforeFirst_ = Json::object();
};

}  // namespace

// Before the tasks of the rewards: the economy's panels cover the screens those tap on.
FW_REGISTER_BOT_TASK(EconomyBotTask, 150)

}  // namespace fw::game
