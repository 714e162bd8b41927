// Wave files and level files: what loads, and how faulty designer data is refused with the file and
// the entry at fault.
#include <fstream>

#include "engine/core/Resources.h"
#include "game/battle/Config.h"
#include "game/battle/GameController.h"
#include "tests/support/TestSupport.h"

namespace fw::game {
namespace {

// Writes small JSON wave and level files to a temporary folder, loads them through Resources and
// checks either the records that come out or the text of the error. SetUp makes that folder the
// resource root, so the path waves/w finds waves/w.json below it. Every test runs on a fixture
// object of its own and so writes its own files first. The tests of refused data push a table of
// cases through one file name, which is why they empty the cache before each load.
class WaveFiles : public fw::test::EngineTest {
 protected:
  // The parent folders come first because an ofstream does not create them and would fail without
  // a word. The stream is a temporary, so it is closed, and the text written out, before the next
  // statement loads the file.
  void Write(const std::string& relative, const std::string& text) {
    auto file = dir.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void SetUp() override {
    EngineTest::SetUp();
    Resources::SetRoot(dir.path());
  }
  // As a member it exists before SetUp asks for its path, and it is destroyed only after the test
  // and its TearDown have ended.
  fw::test::TempDir dir;
};

TEST_F(WaveFiles, AWaveLoadsWithTheRecordDefaultsForFieldsLeftOut) {
  // The first mob sets four fields and the second none, so the second shows the defaults while the
  // first shows enum values read from their names.
  Write("waves/w.json", R"({"sides": [{"mobInfos": [{"mobType": "Strong", "HP": 4, "spawnType": "Air", "width": 2}, {}]}]})");
  std::string error;
  auto wave = Resources::Load<Config>("waves/w", &error);
  ASSERT_TRUE(wave) << error;
  ASSERT_EQ(wave->MobCount(), 2);
  const auto& a = wave->sides[0].mobInfos[0];
  EXPECT_EQ(a.mobType, MobSpawner::MobType::Strong);
  EXPECT_EQ(a.HP, 4);
  EXPECT_EQ(a.spawnType, MobSpawner::SpawnType::Air);
  EXPECT_EQ(a.width, 2);
  const auto& b = wave->sides[0].mobInfos[1];
  EXPECT_FLOAT_EQ(b.spawnDelay, 1);
  EXPECT_EQ(b.mobType, MobSpawner::MobType::Enemy);
  EXPECT_EQ(b.roadDirection, MobSpawner::RoadDirection::Random);
  EXPECT_FLOAT_EQ(b.speed, 1);
  EXPECT_EQ(b.templateIndex, 0);
  // The record's default is 10, unlike the fixture's Mob() helper, which gives 1 hit point unless
  // told otherwise.
  EXPECT_EQ(b.HP, 10);
  EXPECT_EQ(b.spawnType, MobSpawner::SpawnType::Ground);
  EXPECT_FLOAT_EQ(b.speedAir, 5);
}

TEST_F(WaveFiles, FaultyWavesNameTheFileAndTheEntry) {
  // The expected text is a fragment looked for anywhere in the message, so an entry holding just a
  // path pins the place but not the wording. Indices count from zero: a bad delay in the second
  // mob is reported under mobInfos/1.
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"sides": []})", "/sides: a wave needs one side"},
      {R"({"sides": [{"mobInfos": []}]})", "/sides/0/mobInfos: a wave needs at least one mob"},
      {R"({"sides": [{"mobInfos": [{}, {"spawnDelay": -1}]}]})", "/sides/0/mobInfos/1/spawnDelay"},
      {R"({"sides": [{"mobInfos": [{"speed": 0}]}]})", "/sides/0/mobInfos/0/speed"},
      {R"({"sides": [{"mobInfos": [{"speedAir": -2}]}]})", "/sides/0/mobInfos/0/speedAir"},
      {R"({"sides": [{"mobInfos": [{"HP": 0}]}]})", "/sides/0/mobInfos/0/HP"},
      {R"({"sides": [{"mobInfos": [{"width": -1}]}]})", "/sides/0/mobInfos/0/width"},
      {R"({"sides": [{"mobInfos": [{"mobType": "Dragon"}]}]})", "/sides/0/mobInfos/0/mobType: unknown name \"Dragon\""},
      {R"({"sides": [{"mobInfos": [{"roadDirection": 7}]}]})", "/sides/0/mobInfos/0/roadDirection: enum value 7 is out of range"},
      {R"({"sides": [{"mobInfos": [{"hp": 3}]}]})", "unknown field \"hp\""},
      {R"({"waves": []})", "unknown field \"waves\""},
  };
  for (const Case& c : cases) {
    Write("waves/bad.json", c.json);
    // All cases share one path, so the cache is emptied to make the load read the text just
    // written.
    Resources::ClearCache();
    // Declared inside the loop, so a message from the case before cannot satisfy the checks below.
    std::string error;
    EXPECT_FALSE(Resources::Load<Config>("waves/bad", &error)) << c.json;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "for " << c.json << " got: " << error;
  }
}

TEST_F(WaveFiles, ALevelHoldsFourWallsOfWavesByPathOrInPlace) {
  Write("waves/pool/a.json", R"({"sides": [{"mobInfos": [{}, {}]}]})");
  Write("waves/levels/l1.json", R"({"walls": [
      {"waves": ["waves/pool/a", {"sides": [{"mobInfos": [{"HP": 2}]}]}]},
      {"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}]})");
  std::string error;
  auto level = Resources::Load<GameController::FirstLevels>("waves/levels/l1", &error);
  ASSERT_TRUE(level) << error;
  ASSERT_EQ(level->walls.size(), 4u);
  ASSERT_EQ(level->walls[0].waves.size(), 2u);
  EXPECT_EQ(level->walls[0].waves[0]->MobCount(), 2);
  // The value 2 differs from the default of 10, which shows that the wave written in place was
  // really read.
  EXPECT_EQ(level->walls[0].waves[1]->sides[0].mobInfos[0].HP, 2);
  // The same wave file is one shared asset wherever it is named.
  EXPECT_EQ(level->walls[0].waves[0].get(), level->walls[3].waves[0].get());
}

TEST_F(WaveFiles, FaultyLevelsNameTheFileAndTheEntry) {
  // This wave is valid, so the one thing wrong in a case that names it is the entry the case is
  // about. It must stay on disk, because it is loaded again after each clearing of the cache.
  Write("waves/pool/a.json", R"({"sides": [{"mobInfos": [{}]}]})");
  // A wave written in place reports its own path after the level's: the empty mob list in the
  // fourth wall gives /walls/3/waves/0 first, then /sides/0/mobInfos.
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"walls": [{"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}]})",
       "/walls: a level needs four walls, this one has 3"},
      {R"({"walls": [{"waves": ["waves/pool/a"]}, {"waves": []}, {"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}]})",
       "/walls/1/waves: a wall needs at least one wave"},
      {R"({"walls": [{"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/missing"]}, {"waves": ["waves/pool/a"]}]})",
       "/walls/2/waves/0: asset \"waves/pool/missing\" not found"},
      {R"({"walls": [{"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}, {"waves": ["waves/pool/a"]}, {"waves": [{"sides": [{"mobInfos": []}]}]}]})",
       "/walls/3/waves/0: /sides/0/mobInfos: a wave needs at least one mob"},
      {R"({"levels": []})", "expected {\"walls\""},
  };
  for (const Case& c : cases) {
    Write("waves/levels/bad.json", c.json);
    Resources::ClearCache();
    std::string error;
    EXPECT_FALSE(Resources::Load<GameController::FirstLevels>("waves/levels/bad", &error)) << c.json;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "for " << c.json << " got: " << error;
  }
}

}  // namespace
}  // namespace fw::game
