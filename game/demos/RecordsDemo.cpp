#include "game/demos/RecordsDemo.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/device/SystemLanguage.h"

namespace fw::game {

FW_REGISTER_COMPONENT(RecordsDemo)

void RecordsDemo::Describe(TypeBuilder<RecordsDemo>& t) {
  t.Field("nameGenerator", &RecordsDemo::nameGenerator)
      .Field("rows", &RecordsDemo::rows)
      .Field("minPoints", &RecordsDemo::minPoints)
      .Field("maxPoints", &RecordsDemo::maxPoints)
      .Method("Fill", &RecordsDemo::Fill);
}

void RecordsDemo::Fill() {
  std::vector<RecordInfo*> live;
  for (const auto& r : rows)
    if (RecordInfo* row = r.Get()) live.push_back(row);
  const bool russian = SystemLanguage::IsRussian();
  for (RecordInfo* row : live) {
    std::string name = nameGenerator ? nameGenerator->NextName() : std::string();
    if (russian) name = NameGenerator::ToCyrillic(name);
    row->SetRecord(Random::Range(minPoints, std::max(minPoints + 1, maxPoints)), name);
  }
  // Stable, so equal scores keep the rows' order; places are given top down, each row moving to
  // its sibling position, so the table lays them out in that order.
  std::stable_sort(live.begin(), live.end(),
                   [](const RecordInfo* a, const RecordInfo* b) { return a->points > b->points; });
  for (std::size_t i = 0; i < live.size(); ++i) live[i]->SetPlace(static_cast<int>(i));
  for (RecordInfo* row : live) row->SetWinner();
}

}  // namespace fw::game
