// A leaderboard of generated players: each time it is asked to fill (its window's on-show action),
// every row gets a new name from the name generator, in the reader's alphabet, and a new score; the
// rows are ordered by score, highest first, and only the first wears the winner's mark.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"
#include "game/demos/NameGenerator.h"
#include "game/shell/UiBehaviours.h"

namespace fw::game {

class RecordsDemo : public Component {
 public:
  FW_COMPONENT(RecordsDemo)
  static void Describe(TypeBuilder<RecordsDemo>& t);

  Ref<NameGenerator> nameGenerator;
  std::vector<Ref<RecordInfo>> rows;
  int minPoints = 10;    // inclusive
  int maxPoints = 1000;  // exclusive

  void Fill();
};

}  // namespace fw::game
