/*
 * Turns a wave's JSON into a checked Config and plugs that into Resources as the loader for .json
 * files. LoadWaveFile reads the document, FromJson decodes it through the described fields, and
 * Check then tests the limits. The first failure stops the chain and yields null with a message in
 * *error.
 */
#include "game/battle/Config.h"

#include <cmath>

#include "engine/reflect/SceneLoader.h"

namespace fw::game {
namespace {

// Wave files hold plain records: they name neither scene objects nor templates.
class WaveLoadContext : public LoadContext {
 public:
  GameObject* FindReference(const std::string&) const override { return nullptr; }
  // Nothing is returned after Fail, so this relies on Fail not returning.
  GameObject* LoadTemplate(const std::string& path) override { Fail("wave data cannot name the template \"" + path + "\""); }
};

std::string Entry(std::size_t side, std::size_t mob, const char* field) {
  return "/sides/" + std::to_string(side) + "/mobInfos/" + std::to_string(mob) + "/" + field;
}

std::shared_ptr<Config> LoadWaveFile(const std::filesystem::path& file, std::string* error) {
  Json doc;
  LoadResult r = SceneLoader::ReadJson(file, &doc);
  if (!r.ok) {
    *error = r.error;
    return nullptr;
  }
  std::string e;
  // The label goes in front of FromJson's messages, followed by a colon and a space, hence the
  // size plus 2 cut off below: for a 10-character path the first 12 characters go.
  auto config = Config::FromJson(doc, file.string(), &e);
  // Resources puts the file name in front of the message itself.
  if (!config) *error = e.substr(file.string().size() + 2);
  return config;
}

// The comma expression makes registration run during static initialisation; the constant itself
// carries no information.
[[maybe_unused]] const bool kLoaderRegistered = (Resources::RegisterLoader<Config>({".json"}, LoadWaveFile), true);

}  // namespace

// The quoted names are the JSON keys of the wave files, so renaming one breaks existing data.
void Config::MobInfo::DescribeRecord(TypeBuilder<MobInfo>& t) {
  t.Field("spawnDelay", &MobInfo::spawnDelay)
      .Field("mobType", &MobInfo::mobType)
      .Field("roadDirection", &MobInfo::roadDirection)
      .Field("speed", &MobInfo::speed)
      .Field("templateIndex", &MobInfo::templateIndex)
      .Field("HP", &MobInfo::HP)
      .Field("spawnType", &MobInfo::spawnType)
      .Field("width", &MobInfo::width)
      .Field("height", &MobInfo::height)
      .Field("speedAir", &MobInfo::speedAir);
}

void Config::Side::DescribeRecord(TypeBuilder<Side>& t) { t.Field("mobInfos", &Side::mobInfos); }

void Config::DescribeRecord(TypeBuilder<Config>& t) { t.Field("sides", &Config::sides); }

std::shared_ptr<Config> Config::FromJson(const Json& json, const std::string& label, std::string* error) {
  auto config = std::make_shared<Config>();
  WaveLoadContext ctx;
  ctx.file = label;
  try {
    FieldCodec<Config>::Load(*config, json, ctx);
  } catch (const ContentError& e) {
    *error = e.what();
    return nullptr;
  }
  if (std::string fault = Check(*config); !fault.empty()) {
    *error = label + ": " + fault;
    return nullptr;
  }
  return config;
}

// Stops at the first fault. Sides after the first may be empty, but their entries must still pass
// the same limits.
std::string Config::Check(const Config& config) {
  if (config.sides.empty()) return "/sides: a wave needs one side (\"sides\": [{\"mobInfos\": [...]}])";
  for (std::size_t s = 0; s < config.sides.size(); ++s) {
    const auto& infos = config.sides[s].mobInfos;
    if (s == 0 && infos.empty()) return "/sides/0/mobInfos: a wave needs at least one mob";
    for (std::size_t m = 0; m < infos.size(); ++m) {
      const MobInfo& i = infos[m];
      // The isfinite tests are needed because NaN compares false with everything and would slip
      // past a plain range check.
      if (!std::isfinite(i.spawnDelay) || i.spawnDelay < 0)
        return Entry(s, m, "spawnDelay") + ": expected a delay of 0 seconds or more";
      if (!std::isfinite(i.speed) || i.speed <= 0) return Entry(s, m, "speed") + ": expected a speed above 0";
      if (!std::isfinite(i.speedAir) || i.speedAir <= 0) return Entry(s, m, "speedAir") + ": expected a speed above 0";
      if (i.HP < 1) return Entry(s, m, "HP") + ": expected at least 1 hit point";
      if (i.templateIndex < 0) return Entry(s, m, "templateIndex") + ": expected an index of 0 or more";
      if (i.width < 0) return Entry(s, m, "width") + ": expected a column index of 0 or more";
      if (i.height < 0) return Entry(s, m, "height") + ": expected a height index of 0 or more";
    }
  }
  return {};
}

}  // namespace fw::game
