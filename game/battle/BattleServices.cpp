#include "game/battle/BattleServices.h"

// The shared services (game/economy, game/services, game/shell) are being written alongside the
// battle; until their headers land these calls do nothing.

namespace fw::game::services {

void PlaySound(Sound) {}
bool HasSoundManager() { return false; }
void PlayRandomDeath() {}
void AddCurrency(int) {}
int Money() { return 0; }
void ShowVideoBanner() {}
void AddRewardedCallback(GameController*, ControllerCallback) {}
void RemoveRewardedCallback(GameController*, ControllerCallback) {}
void ShowInterstitial(bool) {}
void SendEvent(const std::string&, const std::vector<std::pair<std::string, std::string>>&) {}
bool VibrationIsOn(GameObject*) { return false; }
void Vibrate(long) {}

}  // namespace fw::game::services
