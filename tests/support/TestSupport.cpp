/*
 * Gives each test its own engine, loads scenes from JSON text and turns a tap on a UI object into
 * scripted input. A tap by path finds the object, asks the UI system for its touch point, queues
 * the tap and steps the engine until the script is done. The tap helpers use Engine::Get(), not
 * the fixture's member.
 */
#include "tests/support/TestSupport.h"

#include <random>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/reflect/StateDump.h"
#include "engine/ui/UiSystem.h"

namespace fw::test {

EngineConfig EngineTest::MakeConfig() const {
  EngineConfig c;
  c.headless = true;
  c.frameStep = 1.0 / 60.0;
  c.seed = 1;
  return c;
}

void EngineTest::SetUp() { engine_ = std::make_unique<Engine>(MakeConfig()); }

void EngineTest::TearDown() { engine_.reset(); }

void EngineTest::LoadScene(const std::string& json) {
  LoadResult r = engine_->scenes().LoadSceneFromJson("Test", Json::parse(json), "inline.json");
  // ASSERT_TRUE leaves only this helper; the calling test runs on unless it checks for the fatal
  // failure.
  ASSERT_TRUE(r.ok) << r.error;
}

std::string EngineTest::LoadSceneError(const std::string& json) {
  LoadResult r = engine_->scenes().LoadSceneFromJson("Test", Json::parse(json), "inline.json");
  // EXPECT, since gtest's ASSERT macros need a function returning void.
  EXPECT_FALSE(r.ok) << "the scene loaded although it should not";
  return r.error;
}

::testing::AssertionResult TapPointOf(const GameObject& object, Vec2& screen) {
  std::string why;
  if (!UiSystem::Get().TapPoint(object, screen, why))
    return ::testing::AssertionFailure() << ObjectPath(object) << " " << why;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TapObject(const GameObject& object) {
  Vec2 at;
  ::testing::AssertionResult ok = TapPointOf(object, at);
  // Returning before anything is queued leaves no stray input for later frames.
  if (!ok) return ok;
  Input::Script().Tap(at);
  do {
    Engine::Get().Step();
  } while (!Input::Script().done());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TapObject(const std::string& path) {
  GameObject* go = Engine::Get().scenes().FindObject(path);
  if (!go) return ::testing::AssertionFailure() << "no object " << path;
  return TapObject(*go);
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("fourwalls-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace fw::test
