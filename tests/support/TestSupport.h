// Shared test helpers: an engine on a fixed clock with a seeded random source, scenes built from
// inline JSON, and temporary folders.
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
