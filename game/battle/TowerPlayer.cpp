/*
 * Hands trigger names on to the figure's animator and makes that callable by name; the crown is
 * only held here for other classes to switch.
 */
#include "game/battle/TowerPlayer.h"

#include "engine/anim/Animator.h"
#include "game/battle/BattleFx.h"

namespace fw::game {

void TowerPlayer::Describe(TypeBuilder<TowerPlayer>& t) {
  t.Field("animator", &TowerPlayer::animator).Field("crown", &TowerPlayer::crown);
  t.Method("PlayAnimation", &TowerPlayer::PlayAnimation);
}
FW_REGISTER_COMPONENT(TowerPlayer)

void TowerPlayer::PlayAnimation(const std::string& trigger) { fx::SetTrigger(animator, trigger); }

}  // namespace fw::game
