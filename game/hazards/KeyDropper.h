// Keys in normal levels: once per level number, from `fromLevel` on and with `chance` percent, a
// key (a Takeable of type Key) is thrown up in front of the side being played at a random moment
// `minDelay` to `maxDelay` seconds of play after the level's start. A drag over it keeps it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::game {

class GameController;

class KeyDropper : public Component {
 public:
  FW_COMPONENT(KeyDropper)

  Ref<GameObject> keyTemplate;  // must carry a physics body
  int fromLevel = 2;
  int chance = 35;     // percent per level
  float minDelay = 4;  // seconds of play after the start
  float maxDelay = 20;
  float force = 550;  // launch strength (engine default force mode)
  // State.
  int rolledLevel = 0;  // the level number last rolled for (0: none)
  float dropAt = -1;    // seconds of play at which the key comes; -1: none pending
  float playTime = 0;
  bool wasPlaying = false;
  Ref<GameObject> currentKey;

  void DropKey();

  void OnUpdate() override;
  std::string ContentProblem() const override;
  static void Describe(TypeBuilder<KeyDropper>& t);
};

}  // namespace fw::game
