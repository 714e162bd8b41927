/*
 * Keeps one row's progress and its count of rewards taken in Prefs, and draws the row from them.
 * Load reads the two values back; AddLevel, SetLevel and GetReward change them, save, and then
 * redraw through UpdateUI. UpdateUI also derives isCanGet, which AchieveManager searches for, so
 * code that writes level or rewardNum directly must call it afterwards. The type has to be set
 * before Load or Save, because both build their keys from it.
 */
#include "game/economy/Achieve.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/TweenScale.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSprite.h"
#include "game/economy/AchieveManager.h"
#include "game/economy/CustomCurrencyData.h"
#include "game/economy/IndicatorController.h"
#include "game/economy/RewardedVideoController.h"
#include "game/shell/Widgets.h"

namespace fw::game {
namespace {

// Format "0": rounded to a whole number, half away from zero.
std::string Whole(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(std::round(v)));
  return text;
}

}  // namespace

void Achieve::Describe(TypeBuilder<Achieve>& t) {
  t.Field("type", &Achieve::type)
      .Field("typeReward", &Achieve::typeReward)
      .Field("achieveName", &Achieve::achieveName)
      .Field("levels", &Achieve::levels)
      .Field("rewards", &Achieve::rewards)
      .Field("btnGet", &Achieve::btnGet)
      .Field("btnGetParent", &Achieve::btnGetParent)
      .Field("isCanGet", &Achieve::isCanGet)
      .Field("level", &Achieve::level)
      .Field("rewardNum", &Achieve::rewardNum)
      .Field("icon", &Achieve::icon)
      .Field("label", &Achieve::label)
      .Field("rewardAmount", &Achieve::rewardAmount)
      .Field("statusFill", &Achieve::statusFill)
      .Field("dots", &Achieve::dots)
      .Field("isShow", &Achieve::isShow)
      .Field("currencyIcon", &Achieve::currencyIcon)
      .Field("currencyTweenScale", &Achieve::currencyTweenScale)
      .Field("completeObject", &Achieve::completeObject)
      .Method("Load", &Achieve::Load)
      .Method("Save", &Achieve::Save)
      .Method("SetLevel", &Achieve::SetLevel)
      .Method("GetReward", &Achieve::GetReward)
      .Method("UpdateUI", &Achieve::UpdateUI);
}
FW_REGISTER_COMPONENT(Achieve)

void Achieve::Load() {
  level = Prefs::GetFloat(AchieveManager::LevelKey(type), 0);
  rewardNum = Prefs::GetInt(AchieveManager::RewardKey(type), 0);
  if (rewardNum < 0) rewardNum = 0;  // a stored count below zero would index before the first target
  if (widgets::Present(currencyIcon)) {
    const AchieveManager* manager = AchieveManager::Instance.Get();
    if (manager)
      widgets::SetSprite(currencyIcon,
                         typeReward == TypeRewardAchieve::Cristal ? manager->spriteCrystal : manager->spriteMoney);
  }
  UpdateUI();
}

void Achieve::Save() {
  Prefs::SetFloat(AchieveManager::LevelKey(type), level);
  Prefs::SetInt(AchieveManager::RewardKey(type), rewardNum);
}

void Achieve::AddLevel(float val) {
  // Progress is not capped at the current target and carries over: with targets 10 and 50, a level
  // of 60 lets both rewards be taken one after the other.
  level += val;
  Save();
  UpdateUI();
}

void Achieve::AddLevel(int val) { AddLevel(static_cast<float>(val)); }

void Achieve::SetLevel(int val) {
  level = static_cast<float>(val);
  Save();
  UpdateUI();
}

std::string Achieve::TimeParser(float val) {
  // The fraction is dropped, not rounded: 3725.9 becomes 3725 seconds and prints as 1:02:05. Hours
  // are neither padded nor wrapped at 24.
  const long long s = static_cast<long long>(std::trunc(val));
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return text;
}

float Achieve::CurrentTarget() const {
  if (levels.empty()) return 0;
  const std::size_t k = static_cast<std::size_t>(rewardNum);
  return k < levels.size() ? levels[k] : levels.back();
}

void Achieve::UpdateUI() {
  // OnEnable can bring UpdateUI here before Load has corrected a negative count, so it is clamped
  // here too.
  const std::size_t k = static_cast<std::size_t>(std::max(0, rewardNum));
  const bool time = IsTimeAchieve(type);
  auto progressText = [&](float target) {
    return achieveName + ": " + (time ? TimeParser(level) : Whole(level)) + "/" +
           (time ? TimeParser(target) : Whole(target));
  };
  if (k < levels.size()) {
    widgets::SetText(rewardAmount, k < rewards.size() ? std::to_string(rewards[k]) : "");
    // Landing exactly on the target is enough to earn the reward.
    if (level >= levels[k]) {
      isShow = false;
      widgets::SetActive(btnGet, true);
      isCanGet = true;
    } else {
      widgets::SetActive(btnGet, false);
      isCanGet = false;
    }
    // A level of 30 against a target of 120 gives 0.25. A zero target shows a full bar, which
    // avoids dividing by zero.
    if (UiSprite* fill = statusFill.Get()) fill->SetFillAmount(levels[k] != 0 ? level / levels[k] : 1.0f);
    widgets::SetText(label, progressText(levels[k]));
    // One dot lights per reward taken: with k at 2, dots 0 and 1 are on.
    for (std::size_t d = 0; d < dots.size(); ++d) widgets::SetActive(dots[d], d < k);
    widgets::SetActive(completeObject, false);
  } else {
    // Every target has been paid, or the row has none, so the take button's parent and the bar's
    // parent are hidden.
    isCanGet = false;
    widgets::SetText(rewardAmount, "");
    widgets::SetActive(btnGetParent, false);
    if (UiSprite* fill = statusFill.Get()) {
      if (Transform* parent = fill->transform()->parent()) parent->gameObject()->SetActive(false);
      fill->SetFillAmount(1);
    }
    // Without targets the label is the bare name, since back() must not be called on an empty
    // list.
    widgets::SetText(label, levels.empty() ? achieveName : progressText(levels.back()));
    for (const auto& dot : dots) widgets::SetActive(dot, true);
    widgets::SetActive(completeObject, true);
  }
  if (TweenScale* pulse = currencyTweenScale.Get()) {
    pulse->ResetToBeginning();
    // The check covers the button's parents as well, so a button that is on but sits under a
    // hidden parent does not start the pulse.
    if (btnGet && btnGet->activeInHierarchy()) {
      pulse->PlayForward();
    } else {
      pulse->SetEnabled(false);
    }
  }
  // Comes after isCanGet has been settled above, so the indicators are updated against the row's
  // new state.
  if (k < levels.size() && levels[k] != 0) {
    if (IndicatorController* indicators = IndicatorController::Instance.Get()) indicators->UpdateIndicators(false);
  }
}

void Achieve::GetReward() {
  const std::size_t k = static_cast<std::size_t>(std::max(0, rewardNum));
  // Past the last target (or a rewards list shorter than the targets) there is nothing to take.
  if (k >= levels.size() || k >= rewards.size()) return;
  if (typeReward == TypeRewardAchieve::Money) {
    if (RewardedVideoController* wallet = RewardedVideoController::Instance.Get()) {
      wallet->AddCurrency(rewards[k], true);
      if (AudioSource* source = wallet->aSource.Get(); source && wallet->addRewardSound) {
        source->PlayOneShot(wallet->addRewardSound);
      }
    }
  } else if (CustomCurrencyData* store = CustomCurrencyData::Instance.Get()) {
    store->AddCustomCurrency(rewards[k], true);
  }
  isShow = true;
  // The count moves on before Save, so the target just paid is not offered again after a restart.
  // With three targets and rewardNum at 1, rewards[1] is paid and the redraw shows the third
  // target.
  rewardNum += 1;
  Save();
  UpdateUI();
}

}  // namespace fw::game
