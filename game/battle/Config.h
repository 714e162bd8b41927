// Wave records. A Config is one wave: an ordered list of mob descriptions that the spawner releases
// one after another. Hand-made waves are designer data under data/waves/ (loaded as assets through
// fw::Resources: Resources::Load<Config>("waves/pool/wave01")); generated waves are made at level
// start by GameController::CreateRandomConfig and are held the same way (an Asset with no path).
//
// Wave file format: {"sides": [{"mobInfos": [{"spawnDelay": 1, "mobType": "Strong", "HP": 3, ...}]}]}
// Every MobInfo field may be left out and then keeps the default below. Only sides[0] is ever read.
// A wave without mobs, a negative delay, a non-positive speed or hit points, or negative indices are
// content errors: the load names the file and the entry and fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/reflect/TypeInfo.h"
#include "game/battle/MobSpawner.h"

namespace fw::game {

struct Config {
  struct MobInfo {
    float spawnDelay = 1;
    MobSpawner::MobType mobType = MobSpawner::MobType::Enemy;
    MobSpawner::RoadDirection roadDirection = MobSpawner::RoadDirection::Random;
    float speed = 1;
    int templateIndex = 0;
    int HP = 10;
    MobSpawner::SpawnType spawnType = MobSpawner::SpawnType::Ground;
    int width = 0;
    int height = 0;
    float speedAir = 5;
    static void DescribeRecord(TypeBuilder<MobInfo>& t);
  };
  struct Side {
    std::vector<MobInfo> mobInfos;
    static void DescribeRecord(TypeBuilder<Side>& t);
  };

  std::vector<Side> sides;
  static void DescribeRecord(TypeBuilder<Config>& t);

  // Mobs of the wave as the counters see them: the first side's entries.
  int MobCount() const { return sides.empty() ? 0 : static_cast<int>(sides[0].mobInfos.size()); }

  // Reads a wave from JSON and checks it; on failure returns null and sets *error to
  // "<label>: <json path>: <what is wrong>".
  static std::shared_ptr<Config> FromJson(const Json& json, const std::string& label, std::string* error);
  // Checks a loaded or generated wave against the limits above; "" when it is fine, else the entry
  // at fault ("/sides/0/mobInfos/3/speed: ...").
  static std::string Check(const Config& config);
};

using ConfigAsset = Asset<Config>;

}  // namespace fw::game
