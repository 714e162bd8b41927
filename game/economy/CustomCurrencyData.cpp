/*
 * Holds the crystal balance and funnels its changes through AddCustomCurrency, which clamps the
 * sum, saves it, and then announces it and plays a sound. Waking claims the static Instance, adds
 * an audio source and loads the balance, with a one-time starting grant if configured. The marker
 * key written after that grant also decides whether changes are announced, so the order inside
 * LoadCurrency matters.
 */
#include "game/economy/CustomCurrencyData.h"

#include <cstdint>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/Prefs.h"

namespace fw::game {
namespace {
// The comma expression registers the callback during static initialisation and yields true for the
// constant. The event is static and outlives its components, so a static reset has to drop the
// subscribers explicitly.
const bool kReset = (Engine::RegisterStaticReset([] { CustomCurrencyData::OnCustomCurrencyChange.Clear(); }), true);
}

void CustomCurrencyData::Describe(TypeBuilder<CustomCurrencyData>& t) {
  t.Field("dntDestroyOnLoad", &CustomCurrencyData::dntDestroyOnLoad)
      .Field("useStartValue", &CustomCurrencyData::useStartValue)
      .Field("startValue", &CustomCurrencyData::startValue)
      .Field("startValueEarnPrefKey", &CustomCurrencyData::startValueEarnPrefKey)
      .Field("videoRewardAmount", &CustomCurrencyData::videoRewardAmount)
      .Field("getCCSound", &CustomCurrencyData::getCCSound)
      .Field("aSource", &CustomCurrencyData::aSource)
      .Field("currentValue", &CustomCurrencyData::currentValue)
      .Field("currentValuePrefKey", &CustomCurrencyData::currentValuePrefKey)
      .Method("SaveCurrency", &CustomCurrencyData::SaveCurrency)
      .Method("LoadCurrency", &CustomCurrencyData::LoadCurrency)
      .Method("GetVideoReward", &CustomCurrencyData::GetVideoReward)
      .Method("GetNoMoneyReward", &CustomCurrencyData::GetNoMoneyReward);
}
FW_REGISTER_COMPONENT(CustomCurrencyData)

void CustomCurrencyData::OnCreate() {
  if (dntDestroyOnLoad) {
    // A duplicate goes at the end of the frame; the remaining steps still run on it, as designed,
    // but it never becomes the store.
    ClaimSingleton(this, Instance, true);
  } else {
    // Without persistence the component that woke last becomes the store.
    Instance = this;
  }
  InitAudioSource();
  LoadCurrency();
}

void CustomCurrencyData::OnDestroy() {
  if (Instance.Get() == this) Instance = {};
}

void CustomCurrencyData::InitAudioSource() {
  AudioSource* source = gameObject()->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->spatialBlend = 0;
  aSource = source;
}

void CustomCurrencyData::LoadCurrency() {
  currentValue = Prefs::GetInt(currentValuePrefKey, 0);
  // The marker is tested rather than the balance, so a player who has spent down to 0 is not
  // granted the amount again. On a first run with startValue 200, the balance loads as 0, becomes
  // 200 and is saved silently, and only then is the marker set.
  if (useStartValue && !Prefs::HasKey(startValueEarnPrefKey)) {
    AddCustomCurrency(startValue, true);
    Prefs::SetInt(startValueEarnPrefKey, 1);
  }
}

void CustomCurrencyData::SaveCurrency() {
  Prefs::SetInt(currentValuePrefKey, currentValue);
  Prefs::Save();
}

void CustomCurrencyData::AddCustomCurrency(int value, bool isAddAchievement) {
  // The sum is made in 64 bits because a 32-bit one could overflow before the test. For example,
  // 2147483600 + 100 gives 2147483700, which is kept at 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(currentValue) + value;
  const std::int64_t limit = sum > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                             : sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                                     : sum;
  if (limit != sum)
    Log::Warning("CustomCurrencyData: crystals would pass the 32-bit limit; kept at " + std::to_string(limit));
  currentValue = static_cast<int>(limit);
  // Saved before the announcement, so a subscriber that reads the preference already finds the new
  // total.
  SaveCurrency();
  // Silent until the first-run grant is marked (this keeps that grant itself silent).
  if (!Prefs::HasKey(startValueEarnPrefKey)) return;
  if (OnCustomCurrencyChange.HasSubscribers()) OnCustomCurrencyChange.Invoke(currentValue, isAddAchievement);
  PlaySound(getCCSound);
}

void CustomCurrencyData::AddCustomCurrency_ButAnotherSound(const Asset<AudioClip>& clip, int value,
                                                           bool isAddAchievement) {
  // AddCustomCurrency plays whatever getCCSound holds, so the clip is swapped for the length of
  // the call and then put back. An empty clip makes the change silent, since PlaySound skips it.
  const Asset<AudioClip> usual = getCCSound;
  getCCSound = clip;
  AddCustomCurrency(value, isAddAchievement);
  getCCSound = usual;
}

void CustomCurrencyData::PlaySound(const Asset<AudioClip>& clip) {
  if (AudioSource* source = aSource.Get(); source && clip) source->PlayOneShot(clip);
}

}  // namespace fw::game
