// The chest panel shown instead of the win panel when a level is won with three keys: a key icon per
// key held, a hint while keys remain, and once they run out a button to leave and, once per showing
// of the panel, a rewarded video for three more keys.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class ChestsManager : public Component {
 public:
  FW_COMPONENT(ChestsManager)

  Ref<GameObject> howMuchToOpenGroup;
  std::vector<Ref<GameObject>> miniChests;  // one key icon per key held
  Ref<GameObject> btnAddKeys;
  Ref<GameObject> btnNoThanks;
  bool adsUsed = false;

  void AfterChestOpened();
  void ShowAds();
  void AfterAds();
  void GiveKeysAfterAds();
  void AbortedAds() {}

  // The keys the battle controller holds (0 without one).
  static int Keys();

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<ChestsManager>& t);
};

}  // namespace fw::game
