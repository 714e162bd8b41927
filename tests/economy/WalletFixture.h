// A wallet scene for the economy tests: the shared sounds, the wallet with its labels, dialogs and
// overlays, optionally the ads objects and lock items, on a data folder that survives restarts.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/economy/LockItem.h"
#include "game/economy/RewardedVideoController.h"
#include "game/services/AdsManager.h"
#include "game/shell/SoundManager.h"
#include "tests/support/TestSupport.h"

namespace fw::game::test_economy {

using nlohmann::json;

// Records every OnCurrencyChange with the amount the wallet held when it was raised.
class ChangeListener : public Component {
 public:
  FW_COMPONENT(ChangeListener)
  std::vector<int> changes;
  // Grows together with changes, so entry i of both lists belongs to the same event.
  std::vector<int> heldBefore;
  void OnEnable() override { RewardedVideoController::OnCurrencyChange.Add(this, &ChangeListener::Changed); }
  void OnDisable() override { RewardedVideoController::OnCurrencyChange.Remove(this, &ChangeListener::Changed); }
  void Changed(int value) {
    changes.push_back(value);
    heldBefore.push_back(RewardedVideoController::Instance->currency);
  }
};

// A label under its own box object (the game shows and hides the box).
inline json LabelInBox(const std::string& id) {
  // The inner object has the same text as name and id: scene references go by id, while Text looks
  // it up by name.
  return {{"name", id + "Box"},
          {"children", json::array({{{"name", id}, {"id", id}, {"components", json::array({{{"type", "Label"}}})}}})}};
}

// Hidden by default, so a dialog that Shown reports as open was opened by the game.
inline json Panel(const std::string& id, bool active = false) { return {{"name", id}, {"id", id}, {"active", active}}; }

class WalletTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Install();
  }
  // The ad times are simulated seconds, short enough for the frame limits in WaitForVideo and
  // WatchToTheEnd. The data folder belongs to the fixture, so each install within one test finds
  // the same stored values.
  void Install() {
    PlatformOptions options;
    options.dataDir = dir_.path();
    options.sdk.mediationAds.initSeconds = 0.2;
    options.sdk.mediationAds.loadSeconds = 0.5;
    options.sdk.mediationAds.rewardedSeconds = 5.0;
    Platform::Install(engine(), options);
  }
  void Restart() {
    // The old engine is destroyed before the new one is built; assigning directly would have both
    // alive at once. Pointers into the old scene, wallet_ among them, are stale until the next
    // load.
    engine_.reset();
    engine_ = std::make_unique<Engine>(MakeConfig());
    Install();
  }

  // The wallet's own fields, merged over the scene's references.
  static json WalletFields(const json& extra = json::object()) {
    json f = {{"currencyLabel", {{"ref", "money"}}},
              {"currencyLabels", json::array({{{"ref", "money2"}}})},
              {"multiplierLabel", {{"ref", "multiplier"}}},
              {"currentLockItemPriceLabel", {{"ref", "price"}}},
              {"buyPriceLabel", {{"ref", "buyPrice"}}},
              {"rewardAmountLabel", {{"ref", "reward"}}},
              {"rewardAmountLabelFree", {{"ref", "rewardFree"}}},
              {"simpleLockUI", {{"ref", "simpleLock"}}},
              {"shopLockUI", {{"ref", "shopLock"}}},
              {"simpleLockDialogUI", {{"ref", "simpleDialog"}}},
              {"shopLockDialogUI", {{"ref", "shopDialog"}}},
              {"noMoneyDialogUI", {{"ref", "noMoneyDialog"}}},
              {"rewardDialogUI", {{"ref", "rewardDialog"}}},
              {"rewardDialogUIFree", {{"ref", "rewardDialogFree"}}},
              {"successSound", "sounds/game/success"},
              {"denySound", "sounds/game/deny"},
              {"addRewardSound", "sounds/game/addReward"},
              {"noLockItems", true}};
    // A key in extra replaces the default of the same name and a new key is added. An empty or
    // null extra leaves the defaults as they are.
    for (auto& [k, v] : extra.items()) f[k] = v;
    return f;
  }

  // Loads the scene: `first`, sounds, optionally ads, the wallet, its widgets, then `more` objects.
  // `first` objects come before the wallet (they exist when it is created).
  void LoadWallet(const json& walletExtra = json::object(), const json& more = json::array(), bool ads = false,
                  const json& first = json::array()) {
    // Anything but an array counts as no objects, so the push_back calls below always work on a
    // list.
    json objects = first.is_array() ? first : json::array();
    objects.push_back({{"template", "ui/SoundManager"}});
    if (ads) {
      objects.push_back(
          {{"name", "Ads"},
           {"components", json::array({{{"type", "AdsManager"}, {"fields", {{"useRewardBasedVideo", true}}}},
                                       {{"type", "MediationAdsBackend"}}})}});
    }
    // The listener comes before the wallet, so it also hears a starting amount that the wallet
    // grants while the scene loads.
    objects.push_back({{"name", "Listener"}, {"components", json::array({{{"type", "ChangeListener"}}})}});
    // The wallet refers by id to labels and panels that are listed after it.
    objects.push_back(
        {{"name", "Wallet"},
         {"components", json::array({{{"type", "RewardedVideoController"}, {"fields", WalletFields(walletExtra)}}})}});
    for (const char* id : {"money", "money2", "multiplier", "price", "buyPrice", "reward", "rewardFree"})
      objects.push_back(LabelInBox(id));
    for (const char* id :
         {"simpleLock", "shopLock", "simpleDialog", "shopDialog", "noMoneyDialog", "rewardDialog", "rewardDialogFree"})
      objects.push_back(Panel(id));
    for (const auto& o : more) objects.push_back(o);
    LoadScene(json{{"objects", objects}}.dump());
    wallet_ = RewardedVideoController::Instance.Get();
    ASSERT_NE(wallet_, nullptr);
  }

  void WaitForVideo() {
    // Initialising and loading take 0.7 simulated seconds, and 300 frames give five at 60 a
    // second. Without the ads objects in the scene the assertion fails.
    for (int i = 0; i < 300 && !AdsManager::IsRewardedAvailable(); ++i) Frames(1);
    ASSERT_TRUE(AdsManager::IsRewardedAvailable());
  }
  void WatchToTheEnd() {
    auto& sdk = SdkSystem::Suite()->Mediation();
    // Ends as soon as no ad is open, at once if none was started. The limit is 20 seconds of
    // frames for a 5 second video, and the two frames after it give the game time to handle the
    // result.
    for (int i = 0; i < 1200 && sdk.CurrentAd(); ++i) Frames(1);
    Frames(2);
  }

  ChangeListener* Listener() { return GameObject::Find("Listener")->GetComponent<ChangeListener>(); }
  // The id must name an object that exists and carries a Label.
  static std::string Text(const char* id) { return GameObject::Find(id)->GetComponent<Label>()->text; }
  static bool Shown(const char* id) {
    // The first object of that name decides, and only by its own flag: a hidden parent is not
    // considered. A name that is not found reads as not shown.
    for (Scene* s : Engine::Get().scenes().liveScenes())
      for (const auto& go : s->objects())
        if (go->name == id) return go->activeSelf();
    return false;
  }
  static bool Playing(AudioSource* s) { return s && s->isPlaying(); }

  test::TempDir dir_;
  RewardedVideoController* wallet_ = nullptr;
};

}  // namespace fw::game::test_economy
