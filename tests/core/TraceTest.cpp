// The run's trace: effects reported by services come out one JSON line each, in the order they
// happened, stamped with their frame, to the file and (when asked) to memory; nothing is kept when
// nobody listens.
#include <fstream>

#include "engine/core/Trace.h"
#include "tests/support/TestSupport.h"

namespace {

class Reporter : public fw::Component {
 public:
  FW_COMPONENT(Reporter)
  void OnUpdate() override {
    if (fw::Time::frameCount() == 2) fw::Trace::Emit("sound", {{"clip", "Hit"}});
    if (fw::Time::frameCount() == 3) {
      fw::Trace::Emit("vibration");
      fw::Trace::Emit("ad", {{"event", "shown"}, {"kind", "rewarded"}});
    }
  }
  static void Describe(fw::TypeBuilder<Reporter>&) {}
};
FW_REGISTER_COMPONENT(Reporter)

class TraceTest : public fw::test::EngineTest {};

TEST_F(TraceTest, EffectsComeOutOneLineEachInFrameOrderToTheFileAndToMemory) {
  fw::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(engine().trace().Open(dir.path() / "trace.jsonl", error)) << error;
  engine().trace().Record(true);
  LoadScene(R"({"objects": [{"name": "R", "components": [{"type": "Reporter"}]}]})");
  Frames(4);
  const std::vector<fw::Json> want = {
      fw::Json{{"frame", 0}, {"effect", "scene"}, {"name", "Test"}},
      fw::Json{{"frame", 2}, {"effect", "sound"}, {"clip", "Hit"}},
      fw::Json{{"frame", 3}, {"effect", "vibration"}},
      fw::Json{{"frame", 3}, {"effect", "ad"}, {"event", "shown"}, {"kind", "rewarded"}},
  };
  EXPECT_EQ(engine().trace().lines(), want);
  EXPECT_EQ(engine().trace().LinesOf("ad").size(), 1u);
  // The file is flushed at the end of every frame; each line leads with the frame and the effect.
  std::ifstream in(dir.path() / "trace.jsonl");
  std::vector<std::string> text;
  for (std::string line; std::getline(in, line);) text.push_back(line);
  ASSERT_EQ(text.size(), want.size());
  EXPECT_EQ(text[1], R"({"frame":2,"effect":"sound","clip":"Hit"})");
  for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(fw::Json::parse(text[i]), want[i]) << text[i];
}

TEST_F(TraceTest, NothingIsKeptWhenNobodyListensAndAnUnwritableFileIsRefused) {
  LoadScene(R"({"objects": [{"name": "R", "components": [{"type": "Reporter"}]}]})");
  Frames(4);
  EXPECT_FALSE(fw::Trace::On());
  EXPECT_TRUE(engine().trace().lines().empty());
  std::string error;
  EXPECT_FALSE(engine().trace().Open("/nonexistent-folder/trace.jsonl", error));
  EXPECT_NE(error.find("/nonexistent-folder/trace.jsonl"), std::string::npos) << error;
  EXPECT_FALSE(fw::Trace::On());
}

}  // namespace
