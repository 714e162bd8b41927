// GameController: the wave set of a level (hand-made for levels 1 to 10, generated from level 11 with
// a boss wave on the last side), the difficulty bands, the kill counters of the progress bar, and the
// bomb spawners of the sides.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/reflect/SceneLoader.h"
#include "game/battle/BattleUi.h"
#include "game/battle/Enemy.h"
#include "game/battle/GameController.h"
#include "game/battle/MobSpawner.h"
#include "game/battle/Tower.h"
#include "game/battle/WayPoint.h"

namespace fw::game {
namespace {

// A level file: {"walls": [{"waves": ["waves/pool/wave01", {"sides": [...]}, ...]}, ... four walls]}.
// A wave is the path of a wave file or a wave written in place.
std::shared_ptr<GameController::FirstLevels> LoadLevelFile(const std::filesystem::path& file, std::string* error) {
  // Each failure returns null with a message that names the place in the file, so a half-built
  // level is not handed out.
  Json doc;
  if (LoadResult r = SceneLoader::ReadJson(file, &doc); !r.ok) {
    *error = r.error;
    return nullptr;
  }
  auto level = std::make_shared<GameController::FirstLevels>();
  // The shape is checked first because the loop over the keys and the lookup of walls below both
  // rely on it.
  if (!doc.is_object() || !doc.contains("walls") || !doc["walls"].is_array()) {
    *error = "/: expected {\"walls\": [{\"waves\": [...]}, ...]}";
    return nullptr;
  }
  // An extra key is an error rather than being ignored, so a misspelt or misplaced setting shows
  // up at load time.
  for (const auto& [key, value] : doc.items()) {
    if (key != "walls") {
      *error = "/" + key + ": unknown key of a level (expected walls)";
      return nullptr;
    }
  }
  const Json& walls = doc["walls"];
  // One wall is needed for each of the four sides. Further walls are still parsed and must be
  // valid, but TakeFirstLevels stops at the number of sides.
  if (walls.size() < 4) {
    *error = "/walls: a level needs four walls, this one has " + std::to_string(walls.size());
    return nullptr;
  }
  for (std::size_t w = 0; w < walls.size(); ++w) {
    const std::string at = "/walls/" + std::to_string(w);
    const Json& wall = walls[w];
    // With "waves" known to be present, a size other than 1 means that the wall has some other key
    // as well.
    if (!wall.is_object() || !wall.contains("waves") || !wall["waves"].is_array() || wall.size() != 1) {
      *error = at + ": expected {\"waves\": [...]}";
      return nullptr;
    }
    const Json& waves = wall["waves"];
    if (waves.empty()) {
      *error = at + "/waves: a wall needs at least one wave";
      return nullptr;
    }
    GameController::SideConfig side;
    for (std::size_t i = 0; i < waves.size(); ++i) {
      const std::string entry = at + "/waves/" + std::to_string(i);
      std::string e;
      Asset<Config> wave;
      // A string is loaded as a shared resource, and its error is prefixed with the entry here.
      // Anything else is parsed in place, with the entry passed in as its location. The in-place
      // wave gets an empty path, which is how WaveLabel later tells the two kinds apart.
      if (waves[i].is_string()) {
        wave = Resources::Load<Config>(waves[i].get<std::string>(), &e);
        if (!wave) e = entry + ": " + e;
      } else {
        auto parsed = Config::FromJson(waves[i], entry, &e);
        if (parsed) wave = Asset<Config>(std::move(parsed), "");
      }
      if (!wave) {
        *error = e;
        return nullptr;
      }
      // Moved only after the null test above, so the side's list holds no empty wave from this
      // loader.
      side.waves.push_back(std::move(wave));
    }
    level->walls.push_back(std::move(side));
  }
  return level;
}

// The comma expression registers the loader while the program's static objects are set up and
// yields true. The variable exists only to trigger that call.
[[maybe_unused]] const bool kLevelLoader =
    (Resources::RegisterLoader<GameController::FirstLevels>({".json"}, LoadLevelFile), true);

// Where a wave's data lives, for messages: its own file, or its place inside a level file.
std::string WaveLabel(const Asset<Config>& wave, const std::string& inside) {
  // "waves/pool/wave01" becomes "waves/pool/wave01.json", while a wave written in place is named
  // by its position in the level.
  return wave.path().empty() ? inside : wave.path() + ".json";
}

// The first mob of `wave` that the spawner could not release on side `side`; "" when all can.
std::string CheckWaveOnSide(const Config& wave, int side, const MobSpawner& spawner) {
  // Only the first side entry of a wave is examined, because that is the list the spawner
  // releases. The real side of the tower comes in as a parameter, since one wave may be used on
  // several sides.
  const auto& infos = wave.sides[0].mobInfos;
  for (std::size_t m = 0; m < infos.size(); ++m) {
    const Config::MobInfo& info = infos[m];
    const std::string at = "/sides/0/mobInfos/" + std::to_string(m);
    switch (info.mobType) {
      case MobSpawner::MobType::Enemy:
        if (spawner.botTemplates.empty()) return at + "/mobType: the spawner has no templates for Enemy";
        break;
      case MobSpawner::MobType::Strong:
        if (spawner.botStrongTemplates.empty()) return at + "/mobType: the spawner has no templates for Strong";
        break;
      case MobSpawner::MobType::Boss:
        // Boss mobs name an exact template, unlike the other two types, which draw from a pool.
        // With 4 templates, index 3 passes and index 4 is refused.
        if (info.templateIndex >= static_cast<int>(spawner.bossTemplates.size()))
          return at + "/templateIndex: boss template " + std::to_string(info.templateIndex) + " does not exist (the spawner has " +
                 std::to_string(spawner.bossTemplates.size()) + ")";
        break;
    }
    if (info.spawnType == MobSpawner::SpawnType::Air) {
      const auto& columns = spawner.whereToAir[static_cast<std::size_t>(side)].whereToWidth;
      // The column must be checked before its list of heights is taken, or the lookup below would
      // run past the end.
      if (info.width >= static_cast<int>(columns.size()))
        return at + "/width: air column " + std::to_string(info.width) + " does not exist on side " + std::to_string(side) + " (it has " +
               std::to_string(columns.size()) + ")";
      const auto& heights = columns[static_cast<std::size_t>(info.width)].whereToSpawn;
      if (info.height >= static_cast<int>(heights.size()))
        return at + "/height: air point " + std::to_string(info.height) + " does not exist in column " + std::to_string(info.width) +
               " of side " + std::to_string(side) + " (it has " + std::to_string(heights.size()) + ")";
    } else if (info.roadDirection <= MobSpawner::RoadDirection::Right) {
      // Values up to Right serve directly as an index into the spawn node's roads, so each needs a
      // road at that position. A random road is covered by CheckContent, which demands at least
      // three roads on every side.
      const int road = static_cast<int>(info.roadDirection);
      const int roads = static_cast<int>(spawner.whereToSpawn[static_cast<std::size_t>(side)]->nextWaypoints.size());
      if (road >= roads)
        return at + "/roadDirection: road " + std::to_string(road) + " does not exist: the spawn node of side " + std::to_string(side) +
               " has " + std::to_string(roads);
    }
  }
  return {};
}

}  // namespace

// Fills the waves of all sides from one of three sources: the test wave, the hand-made level, or
// generation from level 11 on. The wave position of each side goes back to 0 first, whichever
// source is used. The mob counters are not touched here; CountMobsToKill derives them from the
// finished set.
void GameController::GenerateNewWavesSet() {
  for (SideConfig& side : sideConfigs) side.currentWave = 0;
  if (sideConfigs.empty()) return;  // refused by CheckContent; kept safe here
  if (isTest) {
    // Each side gets a list with the one test wave, so a single wave finishes the side.
    for (SideConfig& side : sideConfigs) side.waves = {configForTest};
    return;
  }
  if (currentLevel <= 10) {
    TakeFirstLevels();
    return;
  }
  // The last side is set aside for the boss, so the loop fills only the sides before it.
  const std::size_t last = sideConfigs.size() - 1;
  for (std::size_t s = 0; s < last; ++s) {
    const int n = GetWavesNum();
    std::vector<Asset<Config>> waves(static_cast<std::size_t>(n));
    for (auto& slot : waves) {
      // The draw gives 0 to 99, so 70 of 100 values build a new wave and the rest take one from
      // the pool. The draw comes before the test for an empty pool, so the random sequence
      // advances either way.
      if (Random::Range(0, 100) < 70 || configs.empty()) {
        slot = CreateRandomConfig();
      } else {
        slot = configs[static_cast<std::size_t>(Random::Range(0, static_cast<int>(configs.size())))];
      }
    }
    sideConfigs[s].waves = std::move(waves);
  }
  // Exactly one boss wave is chosen. Without a pool the last side gets a generated wave, so its
  // list is not left empty.
  if (!bossConfigs.empty()) {
    sideConfigs[last].waves = {bossConfigs[static_cast<std::size_t>(Random::Range(0, static_cast<int>(bossConfigs.size())))]};
  } else {
    sideConfigs[last].waves = {CreateRandomConfig()};
  }
}

void GameController::TakeFirstLevels() {
  // Level 1 is stored at index 0. A level outside the list, or an empty entry, leaves the waves of
  // the sides as they were.
  const int index = currentLevel - 1;
  if (index < 0 || index >= static_cast<int>(firstLevels.size()) || !firstLevels[static_cast<std::size_t>(index)]) return;
  const FirstLevels& level = *firstLevels[static_cast<std::size_t>(index)];
  for (std::size_t i = 0; i < sideConfigs.size() && i < level.walls.size(); ++i) {
    // A new array holding the same wave references: the designer's list is never handed out.
    sideConfigs[i].waves = std::vector<Asset<Config>>(level.walls[i].waves);
  }
}

// The upper bound of the draw is excluded: 2 or 3 waves up to level 30, 3 or 4 from 31 to 50, and
// 4 or 5 above that.
int GameController::GetWavesNum() const {
  if (currentLevel > 50) return Random::Range(4, 6);
  if (currentLevel <= 30) return Random::Range(2, 4);
  return Random::Range(3, 5);
}

// A percentage, compared with a draw of 0 to 99 for each generated mob: 5 up to level 30, 15 up to
// level 50, then 25.
int GameController::GetStrongProbability() const {
  if (currentLevel > 50) return 25;
  if (currentLevel <= 30) return 5;
  return 15;
}

// Builds a wave of ten mobs in memory, with an empty asset path because no file stands behind it.
// Upper bounds are excluded, so HP is 1 to 5, ground speed 3 to 7 and air speed 6 or 7. The HP
// counts only for Strong mobs, since SpawnBot gives ordinary ones 1.
Asset<Config> GameController::CreateRandomConfig() const {
  auto config = std::make_shared<Config>();
  // The spawner and the checks read the first side entry, so a generated wave needs exactly this
  // one, whichever side it is used on.
  config->sides.resize(1);
  auto& infos = config->sides[0].mobInfos;
  infos.resize(10);
  // The draws happen in this order for every mob, so a seeded run always builds the same wave.
  for (Config::MobInfo& info : infos) {
    info.HP = Random::Range(1, 6);
    info.speed = static_cast<float>(Random::Range(3, 8));
    info.speedAir = static_cast<float>(Random::Range(6, 8));
    info.mobType = MobSpawner::MobType::Enemy;
    if (Random::Range(0, 100) < GetStrongProbability()) info.mobType = MobSpawner::MobType::Strong;
    info.spawnType = MobSpawner::SpawnType::Ground;
    if (Random::Range(0, 100) < 30) {
      info.spawnType = MobSpawner::SpawnType::Air;
      // Columns 0 to 2 and heights 0 to 4 exist on every side that passed CheckContent, so no grid
      // is looked up here.
      info.width = Random::Range(0, 3);
      info.height = Random::Range(0, 5);
    }
    info.roadDirection = MobSpawner::RoadDirection::Random;
    info.spawnDelay = Random::Range(0.5f, 1.5f);
    // About three mobs in ten follow without a pause. The spawner releases at most one mob per
    // update, so a delay of 0 means the next update rather than the same moment.
    if (Random::Range(0, 100) < 30) info.spawnDelay = 0;
  }
  return Asset<Config>(std::move(config), "");
}

// Recomputes the targets from the current wave lists, so it must run after those lists change. The
// total and the side's share grow by the same amount in one pass, which keeps the total equal to
// the sum of the sides. A null wave counts as no mobs.
void GameController::CountMobsToKill() {
  mobsToKill = 0;
  for (SideConfig& side : sideConfigs) {
    side.mobsKilled = 0;
    side.mobsToKill = 0;
    for (const auto& wave : side.waves) {
      const int n = wave ? wave->MobCount() : 0;
      side.mobsToKill += n;
      mobsToKill += n;
    }
  }
}

// Sets the kill counters to what they should be at the start of the current side, with all mobs of
// earlier sides taken as killed. With 20 and 30 mobs on sides 0 and 1 and currentSide at 2,
// mobsKilled becomes 50 and the counters of sides 2 and 3 return to 0.
void GameController::RecountMobsCfgTmp() {
  mobsCfgTmp = 0;
  for (int s = 0; s < currentSide && s < static_cast<int>(sideConfigs.size()); ++s) {
    for (const auto& wave : sideConfigs[static_cast<std::size_t>(s)].waves) mobsCfgTmp += wave ? wave->MobCount() : 0;
  }
  // The floor of 0 matters because a negative side converted to an unsigned index would become
  // huge, and the loop would reset nothing.
  for (std::size_t s = static_cast<std::size_t>(std::max(currentSide, 0)); s < sideConfigs.size(); ++s) sideConfigs[s].mobsKilled = 0;
  mobsKilled = mobsCfgTmp;
  // The bar starts at a quarter per finished side, whatever the mob counts: side 2 gives 0.5.
  ui::SetFill(killLevel, static_cast<float>(currentSide) * 0.25f);
}

// Switching off covers all sides, so no spawner stays on after the side has changed. Switching on
// concerns the current side alone and depends on a draw.
void GameController::ActivateBombSpawner(bool f) {
  if (!f) {
    for (SideConfig& side : sideConfigs) ui::SetActive(side.bombSpawner, false);
    return;
  }
  // No bombs before level 4, and none on side 3, the boss side of generated levels.
  if (currentLevel < 4 || currentSide > 2) return;
  // The draw is 0 to 99, so the comparisons give 50 percent from level 51, 33 from level 31, 25
  // from level 11 and 10 below that. A failed draw leaves the spawner as it is and does not switch
  // it off.
  const int draw = Random::Range(0, 100);
  bool on = false;
  if (currentLevel >= 51) on = draw <= 49;
  else if (currentLevel >= 31) on = draw <= 32;
  else if (currentLevel >= 11) on = draw <= 24;
  else on = draw < 10;
  if (on && currentSide >= 0 && currentSide < static_cast<int>(sideConfigs.size()))
    ui::SetActive(sideConfigs[static_cast<std::size_t>(currentSide)].bombSpawner, true);
}

}  // namespace fw::game

namespace fw::game {

// Returns the first problem found, or an empty string when the content can be played. The order
// matters: sizes and references are checked before later steps index or follow them, and the
// spawner's own data is checked before waves are tested against it.
std::string GameController::CheckContent() const {
  const std::string self = "scene " + (gameObject()->scene() ? gameObject()->scene()->name() : std::string("?")) + ": GameController";
  if (sideConfigs.size() != 4) return self + ".sideConfigs: expected exactly 4 sides, got " + std::to_string(sideConfigs.size());
  for (std::size_t i = 0; i < sideConfigs.size(); ++i)
    if (!sideConfigs[i].bombSpawner) return self + ".sideConfigs/" + std::to_string(i) + "/bombSpawner: the side needs its bomb spawner object";
  if (firstLevels.size() < 10) return self + ".firstLevels: expected the 10 hand-made levels, got " + std::to_string(firstLevels.size());
  if (configs.empty()) return self + ".configs: the pool of waves for generated levels is empty";
  if (bossConfigs.empty()) return self + ".bossConfigs: the pool of boss waves is empty";
  if (isTest && !configForTest) return self + ".configForTest: test mode needs its wave";
  if (!myTower) return self + ".myTower: the tower is not set";
  if (!mobSpawner) return self + ".mobSpawner: the spawner is not set";

  const MobSpawner& sp = *mobSpawner;
  const std::string spawner = "scene " + (sp.gameObject()->scene() ? sp.gameObject()->scene()->name() : std::string("?")) + ": MobSpawner";
  if (sp.whereToSpawn.size() < 4) return spawner + ".whereToSpawn: expected a spawn node for each of the 4 sides";
  if (sp.whereToAir.size() < 4) return spawner + ".whereToAir: expected an air grid for each of the 4 sides";
  for (std::size_t s = 0; s < 4; ++s) {
    const std::string at = std::to_string(s);
    if (!sp.whereToSpawn[s]) return spawner + ".whereToSpawn/" + at + ": the side has no spawn node";
    // A mob with a random road draws 0, 1 or 2, so all three must exist.
    if (sp.whereToSpawn[s]->nextWaypoints.size() < 3)
      return spawner + ".whereToSpawn/" + at + ": the spawn node needs its three roads (left, centre, right), it has " +
             std::to_string(sp.whereToSpawn[s]->nextWaypoints.size());
    for (const auto& road : sp.whereToSpawn[s]->nextWaypoints)
      if (!road) return spawner + ".whereToSpawn/" + at + ": a road of the spawn node is not set";
    // Generated waves use columns 0 to 2 and heights 0 to 4.
    const auto& columns = sp.whereToAir[s].whereToWidth;
    if (columns.size() < 3) return spawner + ".whereToAir/" + at + ": the air grid needs at least 3 columns";
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // Every column is checked, including those past the third, because hand-written waves may
      // name them.
      if (columns[c].whereToSpawn.size() < 5)
        return spawner + ".whereToAir/" + at + "/whereToWidth/" + std::to_string(c) + ": a column needs at least 5 heights";
      for (std::size_t h = 0; h < columns[c].whereToSpawn.size(); ++h) {
        const WayPoint* p = columns[c].whereToSpawn[h];
        // SpawnBot sends a flying mob to the first waypoint after its air point, so that entry
        // must exist and be set.
        if (!p || p->nextWaypoints.empty() || !p->nextWaypoints[0])
          return spawner + ".whereToAir/" + at + "/whereToWidth/" + std::to_string(c) + "/whereToSpawn/" + std::to_string(h) +
                 ": the air point needs a next waypoint";
      }
    }
  }
  // Tests the entries of one pool: each must be set and carry an Enemy. An empty pool passes, so
  // the pools that generated waves draw from get their own test below. An empty boss pool is
  // reported only if a wave asks for a boss.
  auto templatesOk = [&](const std::vector<Ref<GameObject>>& pool, const char* name) -> std::string {
    for (std::size_t i = 0; i < pool.size(); ++i)
      if (!pool[i] || !pool[i]->GetComponent<Enemy>())
        return spawner + "." + name + "/" + std::to_string(i) + ": the mob template needs an Enemy";
    return {};
  };
  // The pairs hold pointers, so the template lists are not copied.
  for (auto [pool, name] : {std::pair{&sp.botTemplates, "botTemplates"}, std::pair{&sp.botStrongTemplates, "botStrongTemplates"},
                            std::pair{&sp.bossTemplates, "bossTemplates"}}) {
    if (std::string e = templatesOk(*pool, name); !e.empty()) return e;
  }
  if (sp.botTemplates.empty()) return spawner + ".botTemplates: generated waves need ordinary mob templates";
  if (sp.botStrongTemplates.empty()) return spawner + ".botStrongTemplates: generated waves need strong mob templates";

  // Tests one wave against each side it can be used on. The null and zero-mob test comes first,
  // because CheckWaveOnSide reads the wave's contents directly.
  auto checkWave = [&](const Asset<Config>& wave, const std::string& where, std::initializer_list<int> sides) -> std::string {
    if (!wave || wave->MobCount() == 0) return where + ": a wave needs at least one mob";
    for (int side : sides)
      if (std::string e = CheckWaveOnSide(*wave, side, sp); !e.empty()) return WaveLabel(wave, where) + ": " + e;
    return {};
  };
  for (std::size_t l = 0; l < firstLevels.size(); ++l) {
    const auto& level = firstLevels[l];
    // The path is asked for only when the level exists; otherwise the message names its slot in
    // the controller's list.
    const std::string file = level ? level.path() + ".json" : self + ".firstLevels/" + std::to_string(l);
    if (!level || level->walls.size() < 4) return file + ": a level needs four walls";
    for (std::size_t w = 0; w < 4; ++w) {
      const auto& waves = level->walls[w].waves;
      if (waves.empty()) return file + ": /walls/" + std::to_string(w) + "/waves: a wall needs at least one wave";
      for (std::size_t i = 0; i < waves.size(); ++i) {
        const std::string where = file + ": /walls/" + std::to_string(w) + "/waves/" + std::to_string(i);
        // Wall w is played on side w only, so its waves need to fit that side alone.
        if (std::string e = checkWave(waves[i], where, {static_cast<int>(w)}); !e.empty()) return e;
      }
    }
  }
  // GenerateNewWavesSet may place a pool wave on any side but the last, so each one must fit sides
  // 0, 1 and 2.
  for (std::size_t i = 0; i < configs.size(); ++i)
    if (std::string e = checkWave(configs[i], self + ".configs/" + std::to_string(i), {0, 1, 2}); !e.empty()) return e;
  // Boss waves go only to the last side, so their air points and roads are tested there.
  for (std::size_t i = 0; i < bossConfigs.size(); ++i)
    if (std::string e = checkWave(bossConfigs[i], self + ".bossConfigs/" + std::to_string(i), {3}); !e.empty()) return e;
  // In test mode the same wave is used on all four sides.
  if (isTest)
    if (std::string e = checkWave(configForTest, self + ".configForTest", {0, 1, 2, 3}); !e.empty()) return e;
  return {};
}

}  // namespace fw::game
