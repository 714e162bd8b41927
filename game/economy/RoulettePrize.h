// One sector of the prize wheel: what it pays (type and num), its chance in percent, and the angle
// at which it sits on the wheel; it shows its quantity and picture.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"
#include "game/economy/RewardManager.h"

namespace fw {
class Label;
class UiSprite;
}  // namespace fw

namespace fw::game {

class RoulettePrize : public Component {
 public:
  FW_COMPONENT(RoulettePrize)

  RewardManager::RewardType type = RewardManager::RewardType::money;
  int chance = 10;
  float angle = 0;
  Asset<AudioClip> sound;
  std::string sprite;  // sprite name
  Ref<UiSprite> portrait;
  int num = 0;
  Ref<Label> text;

  void ItemInit(RewardManager::RewardType type, int chance, float angle, const std::string& sprite, int num,
                const Asset<AudioClip>& sound);
  void Show();

  void OnCreate() override { Show(); }
  static void Describe(TypeBuilder<RoulettePrize>& t);
};

}  // namespace fw::game
