// A grid of loot boxes with attempts (icons per attempt, a video button for more attempts). The chest
// panel shows its room through one (ChestRoom: the attempts are the keys held, the button is the
// panel's keys video); the grid's own operations open a tapped box through LootBox::Tap, and its own
// reward step gives nothing. The attempts of the button arrive only when its video pays, once per
// showing of the grid.
#pragma once

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/rewards/LootBox.h"

namespace fw::game {

class LootBoxShowAnimation;

class LootBoxManager : public Component {
 public:
  FW_COMPONENT(LootBoxManager)

  std::vector<Ref<LootBox>> lootBoxes;
  int adsAttempts = 3;
  Ref<Camera> camLootBox;
  Ref<LootBoxShowAnimation> lootBoxShowAnimation;
  Ref<GameObject> backgroundKeys;
  Ref<Button> buttonGetAttempts;
  int probabilityRewardSkin = 5;  // not read
  int firstSkinIndex = 0;         // not read
  int lastSkinIndex = 0;          // not read
  int minRewardMoney = 50;
  int maxRewardMoney = 100;
  Ref<Widget> spawnMoneyPosition;  // not read
  std::vector<Ref<GameObject>> attemptsIcons;
  int countOpenings = 0;
  Ref<GameObject> background;

  Event<> UpdateCurrentAttemptsEvent;
  Event<> NewSkinEvent;
  Event<> ShowAdsEvent;

  int CurrentAttempts() const { return currentAttempts_; }
  // Also refreshes the view and raises UpdateCurrentAttemptsEvent.
  void SetCurrentAttempts(int value);
  bool IsShowingAds() const { return isShowingAds_; }
  void SetIsShowingAds(bool value) { isShowingAds_ = value; }
  bool IsBlock() const { return isBlock_; }
  void SetIsBlock(bool value) { isBlock_ = value; }
  bool IsShowBoxes() const { return isShowBoxes_; }
  void SetIsShowBoxes(bool value) { isShowBoxes_ = value; }

  void ShowGrid(const std::vector<Ref<GameObject>>& viewPoints, int countAttempts, const Ref<GameObject>& backgroundKeysObject,
                const Ref<Button>& buttonGetAttemptsObject);
  void HideGrid();
  // Asks for the attempts video (ShowAdsEvent runs it; the grid asks itself when nobody listens).
  // Nothing while a video is asked for already or none is ready.
  void GetAttempts();
  void ButtonGetAttempts();
  // The video's pay: adsAttempts attempts, and no more videos for this showing.
  void GetAttemptsAfterAds();
  // Told after every video that ends: one that did not pay gives the button back.
  void AttemptsVideoEnded();
  void SetCurrentAttemptsView();
  void UpdateViewAttempts();
  void GetReward();
  // No skin is given by the grid: no candidates, no material (null).
  Material* GetRandomSkin();
  Material* GetMoney(int count);
  int GetProbabilitySkin() const { return 0; }

  void OnCreate() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<LootBoxManager>& t);

 private:
  void StopWaitingForVideo();

  int currentAttempts_ = 0;
  bool isShowingAds_ = false;
  bool isBlock_ = false;
  bool isShowBoxes_ = false;
};

}  // namespace fw::game
