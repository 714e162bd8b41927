// Shared test helpers: an engine on a fixed clock with a seeded random source, scenes built from
// inline JSON, taps on UI objects through the input path, and temporary folders.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeInfo.h"

namespace fw::test {

// A fresh engine per test: headless, 60 frames per second, seed 1.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  EngineConfig MakeConfig() const;

  Engine& engine() { return *engine_; }
  void Frames(int n) { engine_->RunFrames(n); }
  void Seconds(double s) { engine_->RunSeconds(s); }
  // Loads a scene given as JSON text ({"objects": [...]}) into the active scene; fails the test on a
  // content error.
  void LoadScene(const std::string& json);
  // The error of a scene that must not load.
  std::string LoadSceneError(const std::string& json);

  std::unique_ptr<Engine> engine_;
  std::filesystem::path tempDir_;
};

// Taps a UI object as a finger would: the scripted input goes down at its centre on screen (the
// layout the renderer draws) and up in the next frame, and the engine runs until both were played.
// Fails, saying why, when a tap there would not reach the object (inactive, hidden, off screen,
// covered). The path is a path of names from a root ("UI Root/StartPanel/PlayButton") or a name.
::testing::AssertionResult TapObject(const std::string& path);
::testing::AssertionResult TapObject(const GameObject& object);
// Where TapObject would touch (screen pixels, origin bottom-left); fails like TapObject.
::testing::AssertionResult TapPointOf(const GameObject& object, Vec2& screen);

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fw::test
