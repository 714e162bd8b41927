/*
 * Runs the showing of a loot box grid and its offer of a video for more attempts. ShowGrid resets
 * the flags, takes over the caller's icons and button, and ends in SetCurrentAttempts, through
 * which count changes reach the view and the subscribers. GetAttempts starts listening for the
 * video, and either GetAttemptsAfterAds (paid) or AttemptsVideoEnded (not paid) closes the wait.
 * The button's visibility follows from the count and the two flags for a running video and a used
 * offer, so a change to them needs UpdateViewAttempts after it.
 */
#include "game/rewards/LootBoxManager.h"

#include "engine/core/Random.h"
#include "game/rewards/LootBoxShowAnimation.h"
#include "game/rewards/RewardsServices.h"
#include "game/services/AdsManager.h"
#include "game/shell/Widgets.h"

namespace fw::game {

void LootBoxManager::Describe(TypeBuilder<LootBoxManager>& t) {
  t.Field("lootBoxes", &LootBoxManager::lootBoxes)
      .Field("adsAttempts", &LootBoxManager::adsAttempts)
      .Field("camLootBox", &LootBoxManager::camLootBox)
      .Field("lootBoxShowAnimation", &LootBoxManager::lootBoxShowAnimation)
      .Field("backgroundKeys", &LootBoxManager::backgroundKeys)
      .Field("buttonGetAttempts", &LootBoxManager::buttonGetAttempts)
      .Field("probabilityRewardSkin", &LootBoxManager::probabilityRewardSkin)
      .Field("firstSkinIndex", &LootBoxManager::firstSkinIndex)
      .Field("lastSkinIndex", &LootBoxManager::lastSkinIndex)
      .Field("minRewardMoney", &LootBoxManager::minRewardMoney)
      .Field("maxRewardMoney", &LootBoxManager::maxRewardMoney)
      .Field("spawnMoneyPosition", &LootBoxManager::spawnMoneyPosition)
      .Field("attemptsIcons", &LootBoxManager::attemptsIcons)
      .Field("countOpenings", &LootBoxManager::countOpenings)
      .Field("background", &LootBoxManager::background)
      .Method("HideGrid", &LootBoxManager::HideGrid)
      .Method("GetAttempts", &LootBoxManager::GetAttempts)
      .Method("ButtonGetAttempts", &LootBoxManager::ButtonGetAttempts)
      .Method("GetAttemptsAfterAds", &LootBoxManager::GetAttemptsAfterAds)
      .Method("AttemptsVideoEnded", &LootBoxManager::AttemptsVideoEnded)
      .Method("SetCurrentAttemptsView", &LootBoxManager::SetCurrentAttemptsView)
      .Method("UpdateViewAttempts", &LootBoxManager::UpdateViewAttempts)
      .Method("GetReward", &LootBoxManager::GetReward)
      .Method("SetCurrentAttempts", &LootBoxManager::SetCurrentAttempts);
}
FW_REGISTER_COMPONENT(LootBoxManager)

void LootBoxManager::OnCreate() {
  camLootBox = gameObject()->GetComponent<Camera>();
  lootBoxShowAnimation = gameObject()->GetComponent<LootBoxShowAnimation>();
}

// The view is refreshed before the event, so subscribers find the new count already drawn.
void LootBoxManager::SetCurrentAttempts(int value) {
  currentAttempts_ = value;
  UpdateViewAttempts();
  if (UpdateCurrentAttemptsEvent.HasSubscribers()) UpdateCurrentAttemptsEvent.Invoke();
}

// Does not close opened boxes: the caller resets isOpened first, as ChestRoom::OnEnable does
// through SetOpened.
void LootBoxManager::ShowGrid(const std::vector<Ref<GameObject>>& viewPoints, int countAttempts, const Ref<GameObject>& backgroundKeysObject,
                              const Ref<Button>& buttonGetAttemptsObject) {
  SetIsShowBoxes(true);
  widgets::SetActive(background, true);
  SetIsBlock(false);
  for (const Ref<LootBox>& box : lootBoxes)
    if (LootBox* b = box; b && b->animator) b->animator->SetTrigger("idle");
  attemptsIcons = viewPoints;
  backgroundKeys = backgroundKeysObject;
  buttonGetAttempts = buttonGetAttemptsObject;
  if (Button* button = buttonGetAttempts) {
    // Cleared first, or each showing would add one more callback to the same button. Callbacks set
    // on it elsewhere are dropped too.
    button->onClick.clear();
    UiCallback call;
    call.target = gameObject();
    // The click finds its target by these names, so they must match the component and the method
    // registered in Describe.
    call.component = "LootBoxManager";
    call.method = "ButtonGetAttempts";
    button->onClick.push_back(call);
  }
  for (const Ref<LootBox>& box : lootBoxes) {
    if (LootBox* b = box) {
      b->RestartEffects();
      b->IsOpening = false;
    }
  }
  if (Camera* cam = camLootBox) cam->SetEnabled(true);
  if (LootBoxShowAnimation* show = lootBoxShowAnimation) show->Show();
  SetIsShowingAds(false);
  // Comes last because it draws the view from the icons, button and flags set above.
  SetCurrentAttempts(countAttempts);
}

void LootBoxManager::OnDisable() { StopWaitingForVideo(); }

// Boxes stop taking taps at once, since LootBoxInput checks IsShowBoxes. The background object is
// left as it is.
void LootBoxManager::HideGrid() {
  SetIsShowBoxes(false);
  // A video still running when the grid goes pays nothing here: the next showing starts afresh.
  StopWaitingForVideo();
  SetIsShowingAds(false);
  if (Camera* cam = camLootBox) cam->SetEnabled(false);
}

void LootBoxManager::SetCurrentAttemptsView() {
  for (std::size_t i = 0; i < attemptsIcons.size(); ++i) widgets::SetActive(attemptsIcons[i], static_cast<int>(i) < currentAttempts_);
}

// The button and the key background are not shown together: the button needs 0 attempts and no
// running video, the background needs attempts or a running video. With 0 attempts after the offer
// was used, both are hidden.
void LootBoxManager::UpdateViewAttempts() {
  SetCurrentAttemptsView();
  if (GameObject* button = buttonGetAttempts ? buttonGetAttempts->gameObject() : nullptr)
    button->SetActive(currentAttempts_ == 0 && !isBlock_ && !isShowingAds_);
  widgets::SetActive(backgroundKeys, currentAttempts_ != 0 || isShowingAds_);
}

void LootBoxManager::ButtonGetAttempts() { GetAttempts(); }

void LootBoxManager::GetAttempts() {
  // A tap while no video can run would hide the button for a video that never comes.
  if (isShowingAds_ || !AdsManager::IsRewardedAvailable()) return;
  // Raised before the view is refreshed below, so the button disappears while the video runs and a
  // second request returns early.
  SetIsShowingAds(true);
  // Listening before ShowAdsEvent runs the video: the video's reward list is taken as it starts.
  rewards::ListenForReward(this, &LootBoxManager::GetAttemptsAfterAds);
  // Removing before adding keeps a single subscription, however often the video is asked for.
  AdsManager::OnRewardedVideoShown_Lock.Remove(this, &LootBoxManager::AttemptsVideoEnded);
  AdsManager::OnRewardedVideoShown_Lock.Add(this, &LootBoxManager::AttemptsVideoEnded);
  UpdateViewAttempts();
  // A subscriber takes over running the video, as ChestRoom does with the panel's keys video; just
  // one of the two branches asks for it.
  if (ShowAdsEvent.HasSubscribers()) {
    ShowAdsEvent.Invoke();
  } else {
    rewards::ShowVideoBanner();
  }
}

void LootBoxManager::GetAttemptsAfterAds() {
  StopWaitingForVideo();
  // Both flags change before SetCurrentAttempts, which redraws the view from them.
  SetIsShowingAds(false);
  SetIsBlock(true);  // the video is offered once per showing of the grid
  // Sets the count instead of adding to it; the button that leads here shows at 0 attempts, so 3
  // paid attempts make 3.
  SetCurrentAttempts(adsAttempts);
}

void LootBoxManager::AttemptsVideoEnded() {
  // A paid video has run GetAttemptsAfterAds before it ends.
  StopWaitingForVideo();
  // After a paid video the flag is already down, and the view needs no second refresh.
  if (!isShowingAds_) return;
  SetIsShowingAds(false);
  UpdateViewAttempts();
}

// Drops both subscriptions together, whichever way the wait ends: pay, end of the video, hiding or
// disabling.
void LootBoxManager::StopWaitingForVideo() {
  rewards::StopListeningForReward(this, &LootBoxManager::GetAttemptsAfterAds);
  AdsManager::OnRewardedVideoShown_Lock.Remove(this, &LootBoxManager::AttemptsVideoEnded);
}

void LootBoxManager::GetReward() {
  countOpenings += 1;
  // GetProbabilitySkin returns 0, so the roll leads to GetMoney, which ignores the amount; what
  // lasts of this call is the raised countOpenings.
  if (Random::Percent() < GetProbabilitySkin()) {
    GetRandomSkin();
  } else {
    GetMoney(Random::Range(minRewardMoney, maxRewardMoney));
  }
}

Material* LootBoxManager::GetRandomSkin() {
  // The candidate list is always empty, so NewSkinEvent is never raised.
  return nullptr;
}

Material* LootBoxManager::GetMoney(int /*count*/) { return nullptr; }

}  // namespace fw::game
