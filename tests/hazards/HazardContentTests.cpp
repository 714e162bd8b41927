// Bad hazard data is refused when it loads, naming the file, the JSON path and what is expected:
// never a crash in the middle of a level.
#include "engine/core/SceneManager.h"
#include "tests/hazards/HazardScene.h"

namespace fw::game::test {
namespace {

// These tests do not call Load: they need only the engine's scene loader, without the battle scene
// or a running game.
class HazardContent : public HazardScene {};

Json Object(const Json& components, const Json& children = Json::array()) {
  Json o = {{"name", "Thing"}, {"components", components}};
  // The children key is written only when there are some, so the plain cases hold nothing besides
  // a name and components.
  if (!children.empty()) o["children"] = children;
  return o;
}

TEST_F(HazardContent, BadHazardDataFailsTheLoadWithItsPlace) {
  struct Case {
    const char* what;
    Json objects;
    const char* expected;
  };
  // Valid looks for the tumours, so that the first case has only the missing Enemy to complain
  // about. The second case leaves them out on purpose.
  const Json boss1Fields = {{"tumorOk", "templates/hazards/materials/tumor_ok"},
                            {"tumorTouched", "templates/hazards/materials/tumor_touched"},
                            {"tumorExploded", "templates/hazards/materials/tumor_exploded"}};
  // Each case breaks one rule, and its expected text is a part of the error, not the whole. The
  // indices in the path count from 0: the boss without looks is reported at components/1, because
  // its Enemy comes first at components/0. A brace list of name and value pairs makes an object,
  // so lists are spelled out with Json::array.
  const Case cases[] = {
      {"a tumour boss without its Enemy",
       Json::array({Object(Json::array({{{"type", "Boss1"}, {"fields", boss1Fields}}}))}),
       "/objects/0/components/0/fields/myScript: the tumour boss needs an Enemy"},
      {"a tumour boss without its tumours' looks",
       Json::array({Object(Json::array({{{"type", "Enemy"}, {"fields", {{"isBoss1", true}}}}, {{"type", "Boss1"}}}))}),
       "/objects/0/components/1/fields/tumorOk: "},
      {"a teleporter without its Enemy", Json::array({Object(Json::array({{{"type", "Boss2"}}}))}),
       "/objects/0/components/0/fields/myScript: the teleporter needs an Enemy"},
      {"a coin cannon without a coin", Json::array({Object(Json::array({{{"type", "BonusSpawner"}}}))}),
       "/objects/0/components/0/fields/bombTemplate: a coin cannon needs the coin template"},
      {"a coin cannon firing an object without a body",
       Json::array({Object(Json::array(
           {{{"type", "BonusSpawner"}, {"fields", {{"bombTemplate", {{"template", "hazards/coin_sparkle"}}}}}}}))}),
       "/objects/0/components/0/fields/bombTemplate: the fired object must carry a physics body"},
      {"a bonus level of no volleys",
       Json::array({Object(Json::array({{{"type", "BonusLevel"}, {"fields", {{"maxLaunches", 0}}}}}))}),
       "/objects/0/components/0/fields/maxLaunches: a bonus level fires at least one volley, got 0"},
      {"a bonus level of negative volleys",
       Json::array({Object(Json::array({{{"type", "BonusLevel"}, {"fields", {{"maxLaunches", -3}}}}}))}),
       "fields/maxLaunches: a bonus level fires at least one volley, got -3"},
      {"a bonus level without cannons", Json::array({Object(Json::array({{{"type", "BonusLevel"}}}))}),
       "fields/bonusSpawners: a bonus level needs at least one coin cannon"},
      {"a wall cannon on a fifth side",
       Json::array({Object(Json::array(
           {{{"type", "BombSpawner"}, {"fields", {{"bombTemplate", {{"template", "hazards/bomb"}}}, {"side", 4}}}}}))}),
       "fields/side: a wall is 0 to 3, got 4"},
      {"a key dropper without its key", Json::array({Object(Json::array({{{"type", "KeyDropper"}}}))}),
       "fields/keyTemplate: the key dropper needs the key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene is built in memory; "bad.json" is just the name under which the loader reports it.
    LoadResult r = engine().scenes().LoadSceneFromJson("Bad", {{"objects", c.objects}}, "bad.json");
    // An assertion, not an expectation: if one bad scene loads, the test stops there and the
    // remaining cases do not run.
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("bad.json: "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
  }
}

TEST_F(HazardContent, ATemplatePatchedIntoAProblemIsRefusedAtItsPlaceInTheScene) {
  // The template itself is valid and the override in the scene spoils it, so the error has to
  // point at the scene's own entry.
  const Json objects =
      Json::array({{{"template", "hazards/bonus_level"},
                    {"name", "Bonus"},
                    {"components", Json::array({{{"type", "BonusLevel"}, {"fields", {{"maxLaunches", 0}}}}})}}});
  LoadResult r = engine().scenes().LoadSceneFromJson("Bad", {{"objects", objects}}, "scene.json");
  ASSERT_FALSE(r.ok);
  // The path counts the components listed in the scene, where the patch is entry 0, and names the
  // scene's file, not the template's.
  EXPECT_NE(r.error.find("scene.json: /objects/0/components/0/fields/maxLaunches"), std::string::npos) << r.error;
}

TEST_F(HazardContent, TheShippedHazardTemplatesLoad) {
  for (const char* path :
       {"hazards/bomb_spawner", "hazards/bonus_level", "hazards/key_dropper", "hazards/osu", "hazards/osu_editor",
        "mobs/boss_tumor", "mobs/boss_teleporter", "mobs/boss_splitter", "mobs/boss_japan"}) {
    // A fresh string for each template, so that a message cannot carry over from the one before.
    std::string error;
    // GetTemplate fills in the reason when it fails, and the expectation does not stop the loop,
    // so one run reports each template that is refused.
    EXPECT_TRUE(engine().scenes().GetTemplate(path, &error)) << path << ": " << error;
  }
}

}  // namespace
}  // namespace fw::game::test
