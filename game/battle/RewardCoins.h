// The win panel's wallet counter and the coins that fly to it from the level's reward. The reward is
// paid before any coin leaves (GameController::GameOver); the counter shows the wallet less what
// the coins still carry, so it ticks up as each one lands. Closing the panel drops the flight, never
// the money: the counter then shows the whole amount.
#pragma once

#include <vector>

#include "engine/anim/TweenScale.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Label.h"

namespace fw::game {

class RewardCoins : public Component {
 public:
  FW_COMPONENT(RewardCoins)

  std::vector<Ref<GameObject>> coins;  // UI coin sprites, hidden while they do not fly
  Ref<Transform> from;                 // the reward's number: where the coins burst out
  Ref<Transform> to;                   // the counter's coin: where they land
  Ref<Label> counter;
  Ref<TweenScale> pop;    // the counter's bump as a coin lands
  float delay = 0.5f;     // seconds: the panel's texts have slid into place by then
  float spacing = 0.07f;  // between one coin's start and the next
  float burst = 0.18f;    // out of the number
  float flight = 0.45f;   // from there to the counter

  // Sends the coins off carrying `amount` between them (already paid). Nothing flies while the panel
  // is hidden.
  void Fly(int amount);
  int carried() const { return carried_; }  // money still in the air

  void OnDisable() override;
  void OnLateUpdate() override;
  static void Describe(TypeBuilder<RewardCoins>& t);

 private:
  void Launch(GameObject* coin, int share, float angle);
  void Land(GameObject* coin, int share);
  void Drop();
  void ShowCount();

  int carried_ = 0;
};

}  // namespace fw::game
