/*
 * Wires preference saving and the SDK suite into an engine. Install picks a disk or in-memory
 * store and gives it to a system that publishes it through the static Prefs and commits it at
 * frame end, pause, quit and destruction. It then adds the SDK system, whose suite other code
 * reaches through the static Suite().
 */
#include "engine/platform/Platform.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace fw {

PrefsCommitSystem::PrefsCommitSystem(std::unique_ptr<PrefsStore> store) : store_(std::move(store)) {
  Prefs::SetStore(store_.get());
}

PrefsCommitSystem::~PrefsCommitSystem() {
  store_->CommitPending();
  // store_ is freed once this body ends, so the static pointer must be cleared first.
  Prefs::SetStore(nullptr);
}

void PrefsCommitSystem::OnEndOfFrame() { store_->CommitPending(); }

void PrefsCommitSystem::OnPause(bool paused) {
  if (paused) store_->CommitPending();
}

void PrefsCommitSystem::OnQuit() { store_->CommitPending(); }

void SdkSystem::OnFrameBegin() { suite_.Update(Engine::Get().time().unscaledDeltaTime); }

sdk::SdkSuite* SdkSystem::Suite() {
  Engine* e = Engine::TryGet();
  SdkSystem* s = e ? e->GetSystem<SdkSystem>() : nullptr;
  return s ? &s->suite() : nullptr;
}

void Platform::Install(Engine& engine, const PlatformOptions& options) {
  auto store = std::make_unique<PrefsStore>();
  if (options.dataDir.empty()) {
    store->OpenInMemory();
  } else if (!store->Open(options.dataDir)) {
    Log::Warning("preferences: could not open a store under " + options.dataDir.string() + "; playing without saves");
    store->OpenInMemory();
  }
  engine.AddSystem<PrefsCommitSystem>(std::move(store));
  sdk::SdkSettings settings = options.sdk;
  // Replaces any folder already set in options.sdk.
  settings.dataFolder = options.dataDir;
  engine.AddSystem<SdkSystem>(settings);
}

std::filesystem::path Platform::DefaultDataDir() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "fourwalls";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "fourwalls";
  return std::filesystem::current_path() / "fourwalls-data";
}

}  // namespace fw
