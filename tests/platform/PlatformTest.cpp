// The run's wiring: preference changes of a frame reach the file at the end of that frame.
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/TestSupport.h"

namespace {

class Scorer : public fw::Component {
 public:
  FW_COMPONENT(Scorer)
  int frames = 0;
  void OnUpdate() override {
    ++frames;
    fw::Prefs::SetInt("score", frames);
    fw::Prefs::SetInt("score_copy", frames);
  }
};

// The second store shows what is on disk, whereas asking Prefs could give a value still held in
// memory. The result -1 means the key is missing, since these tests store positive numbers.
int ReadFromDisk(const std::filesystem::path& dir, const char* key) {
  fw::PrefsStore reader;
  reader.Open(dir);
  return reader.GetInt(key, -1);
}

class PlatformTest : public fw::test::EngineTest {
 protected:
  fw::test::TempDir dir_;
};

TEST_F(PlatformTest, ChangesOfAFrameAreOnDiskAfterThatFrame) {
  fw::Platform::Install(engine(), {dir_.path(), {}});
  fw::CreateGameObject("s")->AddComponent<Scorer>();
  Frames(3);
  EXPECT_EQ(ReadFromDisk(dir_.path(), "score"), 3);
  EXPECT_EQ(ReadFromDisk(dir_.path(), "score_copy"), 3);
}

TEST_F(PlatformTest, PauseAndQuitCommitChangesMadeOutsideAFrame) {
  fw::Platform::Install(engine(), {dir_.path(), {}});
  // No frame runs between this change and the read, so the commit has to come from the pause.
  fw::Prefs::SetInt("paused", 1);
  engine().Pause(true);
  EXPECT_EQ(ReadFromDisk(dir_.path(), "paused"), 1);
  fw::Prefs::SetInt("quit", 2);
  engine().Quit();
  EXPECT_EQ(ReadFromDisk(dir_.path(), "quit"), 2);
}

TEST_F(PlatformTest, EachEngineStartsWithFreshInMemoryPrefs) {
  fw::Platform::Install(engine(), {});
  fw::Prefs::SetInt("leak", 5);
  // The old engine has to go first: a direct assignment would build the second engine while the
  // first still exists.
  engine_.reset();
  engine_ = std::make_unique<fw::Engine>(MakeConfig());
  EXPECT_FALSE(fw::Prefs::HasKey("leak"));
}

}  // namespace
