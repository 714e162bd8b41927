// A pickup collected by touch during a drag: a coin (one unit of money, counted by the bonus
// level), a bomb (it goes off and costs the tower a hit point) or a key (kept by the game
// controller, at most 3). Taken once; gone 3 seconds after it was made.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/BattleHooks.h"

namespace fw::game {

class Takeable : public Component, public ITakeable {
 public:
  FW_COMPONENT(Takeable)

  enum class ObjectType { Bomb = 0, Coin = 1, Key = 2 };

  ObjectType objectType = ObjectType::Bomb;
  bool isTaked = false;
  Ref<GameObject> myParticle;  // template of the pick-up effect
  Ref<GameObject> feedback;    // template of the good (coin) or bad (bomb) mark over the pick-up

  void Take() override;
  // How many pickups of a type were taken since the engine started (the autoplay report's tally).
  static int Taken(ObjectType type);
  // The enabled pickups in the order they were enabled, so finding them needs no walk of the scene.
  static const std::vector<Takeable*>& Enabled();

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  static void Describe(TypeBuilder<Takeable>& t);
};

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::Takeable::ObjectType, "Bomb", "Coin", "Key")
