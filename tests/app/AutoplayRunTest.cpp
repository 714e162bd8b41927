// The headless main job: the same seed on a fresh save gives the same levels, line for line.
#include <sstream>

#include "app/AutoplayRun.h"
#include "engine/platform/Platform.h"
#include "tests/support/TestSupport.h"

namespace {

std::string PlayOnce(const std::filesystem::path& dataDir, std::uint64_t seed, int levels) {
  fw::EngineConfig cfg;
  cfg.seed = seed;
  cfg.dataDir = dataDir;
  fw::Engine engine(cfg);
  fw::Platform::Install(engine, {dataDir, {}});
  fw::app::Options o;
  o.autoplay = true;
  o.levels = levels;
  o.seed = seed;
  o.report = dataDir / "report.json";
  std::ostringstream out;
  EXPECT_EQ(fw::app::RunAutoplay(engine, o, out), 0) << out.str();
  std::string text = out.str();
  return text.substr(0, text.rfind("levels:"));  // the summary line carries wall-clock figures
}

TEST(AutoplayRunTest, SameSeedSameLevelsAndTheSaveCarriesOn) {
  fw::test::TempDir a, b;
  std::string first = PlayOnce(a.path(), 11, 3);
  EXPECT_EQ(first, PlayOnce(b.path(), 11, 3));
  EXPECT_NE(first.find("level 1: "), std::string::npos) << first;
  EXPECT_TRUE(std::filesystem::exists(a.path() / "report.json"));
  // A second run on the same save goes on from the level reached.
  std::string next = PlayOnce(a.path(), 11, 1);
  EXPECT_EQ(next.find("level 1: "), std::string::npos) << next;
}

}  // namespace
