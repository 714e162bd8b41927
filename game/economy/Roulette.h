// The prize wheel: a spin (ApplyRotation) draws a prize by the sectors' percent chances, turns the
// wheel four full turns and on to that prize, and when the turn ends pays it (GivePrize), raises
// OnRouletteStopped and advances the daily spin achievement. `coins` counts the spins left in the
// current cooldown; the spin control (theButton) is off while a spin runs.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/NonNegativeInt.h"
#include "game/shell/ShellHooks.h"

namespace fw {
class AudioSource;
class Button;
class Label;
class TweenRotation;
}  // namespace fw

namespace fw::game {

class RoulettePrize;

class Roulette : public Component, public IPrizeWheel {
 public:
  FW_COMPONENT(Roulette)
  using RouletteStoppedEvent = Event<>;

  static inline Ref<Roulette> Instance;

  NonNegativeInt crystalPrice = 7;
  int maxCoins = 4;
  int coins = 4;
  bool isToGive = false;
  float rotationForce = 0;
  Ref<Button> theButton;
  Ref<Button> btnClose;
  Asset<AudioClip> rollSound;
  Asset<AudioClip> getRewardSound;
  int destination = 0;
  Ref<Label> crystalsPriceLabel;
  Ref<GameObject> prizePopup;
  Ref<Label> prizeTxt;
  Ref<GameObject> prizePic;
  std::vector<Ref<RoulettePrize>> roulettePrizes;
  Ref<TweenRotation> tr;
  static inline RouletteStoppedEvent OnRouletteStopped;
  Ref<AudioSource> currentSound;

  // The prize a percent roll r (0..99) lands on: the first whose running sum of chances exceeds r,
  // else the first prize.
  int PrizeForRoll(int r) const;
  void ApplyRotation();
  void GivePrize();
  void AddCoin(int val);
  bool HasPrizes() const;
  // IPrizeWheel: the bonus panel stays open while a prize is pending.
  bool IsPrizeToGive() const override { return isToGive; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<Roulette>& t);
};

}  // namespace fw::game
