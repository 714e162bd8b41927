// The crystal store: the amount of the second currency ("CustomCurrencyValue"), written and flushed
// on every change, announced through OnCustomCurrencyChange with the new total, with a gain sound.
// The first-run grant (useStartValue / startValue) is marked by "StartValueEarn"; until that key
// exists changes are stored but not announced. May survive scene loads (dntDestroyOnLoad); a later
// duplicate destroys itself.
//
// Crystals are a signed 32-bit amount and may go negative (payments test CanBuyForCrystals first);
// a change that would pass the 32-bit limits saturates at the limit with a warning.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/NonNegativeInt.h"

namespace fw {
class AudioSource;
}

namespace fw::game {

enum class CurrencyType { Money = 0, Crystals = 1 };

class CustomCurrencyData : public Component {
 public:
  FW_COMPONENT(CustomCurrencyData)
  // (value: the new total, isAddAchievement: passed through from AddCustomCurrency)
  using CustomCurrencyChangeEvent = Event<int, bool>;

  static inline Ref<CustomCurrencyData> Instance;

  bool dntDestroyOnLoad = false;
  bool useStartValue = false;
  NonNegativeInt startValue = 0;
  std::string startValueEarnPrefKey = "StartValueEarn";
  NonNegativeInt videoRewardAmount = 100;
  Asset<AudioClip> getCCSound;
  Ref<AudioSource> aSource;
  int currentValue = 0;
  std::string currentValuePrefKey = "CustomCurrencyValue";
  static inline CustomCurrencyChangeEvent OnCustomCurrencyChange;

  void AddCustomCurrency(int value, bool isAddAchievement);
  void AddCustomCurrency_ButAnotherSound(const Asset<AudioClip>& clip, int value, bool isAddAchievement);
  void SaveCurrency();
  void LoadCurrency();
  void InitAudioSource();
  void PlaySound(const Asset<AudioClip>& clip);
  void GetVideoReward() { AddCustomCurrency(videoRewardAmount, true); }
  void GetNoMoneyReward() {}

  void OnCreate() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<CustomCurrencyData>& t);
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::CurrencyType, "Money", "Crystals")
