// The services every run of the game gets, headless or windowed: the preferences store under the
// data folder with its end-of-frame commit, and the SDK stand-ins ticked every frame. The app and
// end-to-end tests both call Install, so they run the same wiring.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/sdk/SdkSuite.h"

namespace fw {

// Commits the preference changes of a frame together at the end of it, and on pause and quit.
class PrefsCommitSystem : public EngineSystem {
 public:
  explicit PrefsCommitSystem(std::unique_ptr<PrefsStore> store);
  ~PrefsCommitSystem() override;
  void OnEndOfFrame() override;
  void OnPause(bool paused) override;
  void OnQuit() override;
  int Order() const override { return 1000; }  // after everything that may change a preference
  PrefsStore& store() { return *store_; }

 private:
  std::unique_ptr<PrefsStore> store_;
};

// Owns the SDK stand-ins and delivers their callbacks on the main thread at the start of a frame.
class SdkSystem : public EngineSystem {
 public:
  explicit SdkSystem(const sdk::SdkSettings& settings) : suite_(settings) {}
  void OnFrameBegin() override;
  int Order() const override { return -50; }
  sdk::SdkSuite& suite() { return suite_; }
  static sdk::SdkSuite* Suite();  // the running engine's suite, or null

 private:
  sdk::SdkSuite suite_;
};

struct PlatformOptions {
  std::filesystem::path dataDir;  // empty: preferences in memory, logs nowhere
  sdk::SdkSettings sdk;
};

class Platform {
 public:
  static void Install(Engine& engine, const PlatformOptions& options);
  // $XDG_DATA_HOME/fourwalls, or ~/.local/share/fourwalls.
  static std::filesystem::path DefaultDataDir();
};

}  // namespace fw
