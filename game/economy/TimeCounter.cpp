/*
 * Adds up frame time in curTimer while a game type is set and hands the sum to AchieveManager once
 * it reaches saveTime. ChangeType picks the achievements to credit and drops the time not yet
 * handed over.
 */
#include "game/economy/TimeCounter.h"

#include "engine/core/Time.h"
#include "game/economy/AchieveManager.h"

namespace fw::game {

void TimeCounter::Describe(TypeBuilder<TimeCounter>& t) {
  t.Field("type", &TimeCounter::type)
      .Field("saveTime", &TimeCounter::saveTime)
      .Field("curTimer", &TimeCounter::curTimer);
}
FW_REGISTER_COMPONENT(TimeCounter)

void TimeCounter::OnDestroy() {
  // Clears Instance only if it is this counter, so a newer one that has taken over stays
  // registered.
  if (Instance.Get() == this) Instance = {};
}

void TimeCounter::ChangeType(TimeCounterType newType) {
  type = newType;
  curTimer = 0;
}

void TimeCounter::UpdateTimer() {
  if (type == TimeCounterType::None) return;
  curTimer += Time::deltaTime();
  AchieveManager* achievements = AchieveManager::Instance.Get();
  // Without an AchieveManager the time keeps adding up, and the whole sum is handed over once
  // there is one.
  if (curTimer < saveTime || !achievements) return;
  using T = TypeAchive;
  auto add = [&](std::initializer_list<T> types) {
    // Passes the real sum, not saveTime: 9.99 plus a 0.02-second frame hands over 10.01, so the
    // reset to zero loses nothing.
    for (T t : types) achievements->AddLevel(t, curTimer);
  };
  switch (type) {
    case TimeCounterType::InVormelGame:
      add({T::Vormel_TimeInGame, T::Daily_Vormel_TimeInGame, T::Daily_TimeInGame});
      break;
    case TimeCounterType::InTressikGame:
      add({T::DrawTimeInGame, T::Daily_Tressik_TimeInGame, T::Daily_TimeInGame});
      break;
    case TimeCounterType::InGameQZ: add({T::Daily_GameQZ_TimeInGame, T::Daily_TimeInGame}); break;
    case TimeCounterType::InSkarpel: add({T::Daily_RJ_TimeInGame, T::Daily_TimeInGame}); break;
    case TimeCounterType::None: break;
  }
  curTimer = 0;
}

}  // namespace fw::game
