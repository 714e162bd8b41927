// One achievement row: its progress (level) against ordered targets (levels), the reward of each
// target (rewards, money or crystals), the number of rewards taken (rewardNum), their keys, and the
// row's display (name and progress, reward, bar, dots, take button, complete mark).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/AchieveTypes.h"

namespace fw {
class Label;
class TweenScale;
class UiSprite;
}  // namespace fw

namespace fw::game {

class Achieve : public Component {
 public:
  FW_COMPONENT(Achieve)

  TypeAchive type = TypeAchive::CollectMoney;
  TypeRewardAchieve typeReward = TypeRewardAchieve::Money;
  std::string achieveName;
  std::vector<float> levels;
  std::vector<int> rewards;
  Ref<GameObject> btnGet;
  Ref<GameObject> btnGetParent;
  bool isCanGet = false;
  float level = 0;
  int rewardNum = 0;
  Ref<UiSprite> icon;
  Ref<Label> label;
  Ref<Label> rewardAmount;
  Ref<UiSprite> statusFill;
  std::vector<Ref<GameObject>> dots;
  bool isShow = true;
  Ref<UiSprite> currencyIcon;
  Ref<TweenScale> currencyTweenScale;
  Ref<GameObject> completeObject;

  void Load();
  void Save();
  void AddLevel(float val);
  void AddLevel(int val);
  void SetLevel(int val);
  void GetReward();
  void UpdateUI();
  static std::string TimeParser(float val);
  // The target rewardNum points at; the last one once every reward is taken (0 without targets).
  float CurrentTarget() const;

  void OnEnable() override { UpdateUI(); }
  static void Describe(TypeBuilder<Achieve>& t);
};

}  // namespace fw::game
