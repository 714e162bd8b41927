// Achievements advancing: 100 achievement rows on the shipped row template, each advanced once
// (Achieve::AddLevel: its progress, both of its keys written, its row redrawn), then the frame's
// commit of those keys to the preference file, against one preference written and committed alone.
//
//   Economy/AchievementsAddLevel/100   ns per AddLevel, the commit shared out (goal: within 2x of
//   Economy/OnePreferenceWrite         one preference write with its own commit)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/Achieve.h"
#include "game/economy/AchieveManager.h"

namespace {

using namespace fw;
using namespace fw::game;

// Compares the cost of advancing many achievement rows and committing them together with that of
// writing and committing one preference. Both benchmarks create a TempFolder first and then an
// engine whose data directory is that folder, so locals are destroyed in the right order: the
// engine goes before its files are removed. The achievement benchmark also loads a scene built in
// JSON and lets it run until the manager has its rows. If mkdtemp fails, the path stays empty and
// the destructor removes nothing.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-economy-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The folder must outlive the returned engine, since the platform is installed with it as the data
// directory.
std::unique_ptr<Engine> EconomyEngine(const std::filesystem::path& dataDir) {
  EngineConfig config;
  config.headless = true;
  auto engine = std::make_unique<Engine>(config);
  PlatformOptions options;
  options.dataDir = dataDir;
  Platform::Install(*engine, options);
  return engine;
}

void AchievementsAddLevel(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  const int rows = static_cast<int>(state.range(0));
  TempFolder folder;
  auto engine = EconomyEngine(folder.Path());
  // The manager with `rows` permanent records (types cycle through the kinds; every row keeps its
  // own store keys of its kind) on the shipped row template, under an indicator controller.
  Json infos = Json::array();
  const int kinds = static_cast<int>(EnumNames<TypeAchive>::names.size());
  for (int i = 0; i < rows; ++i) {
    // Kinds repeat once i passes the last one. The thresholds start at 1e9, far above the steps of
    // 1.0 that the timed loop passes to AddLevel.
    infos.push_back({{"typeAchive", EnumNames<TypeAchive>::names[static_cast<std::size_t>(i % kinds)]},
                     {"levels", {1e9, 2e9, 3e9, 4e9, 5e9}},
                     {"rewards", {1, 2, 3, 4, 5}}});
  }
  Json daily = Json::array();
  for (const char* kind : {"Daily_SpinWheel", "Daily_TimeInGame", "Daily_RJ_TimeInGame"})
    daily.push_back({{"typeAchive", kind}, {"levels", {1e9}}, {"rewards", {1}}});
  // The achievesGrid reference UI/Grid is a path to the Grid child of the UI object at the end of
  // this list, so the names there and the path must change together.
  Json scene = {
      {"objects",
       Json::array(
           {{{"name", "Indicators"}, {"components", Json::array({{{"type", "IndicatorController"}}})}},
            {{"name", "Achievements"},
             {"components", Json::array({{{"type", "AchieveManager"},
                                          {"fields",
                                           {{"achieveTemplate", {{"template", "economy/AchieveRow"}}},
                                            {"achievesGrid", {{"ref", "UI/Grid"}}},
                                            {"dailyAchieveTemplate", {{"template", "economy/DailyAchieveRow"}}},
                                            {"achieveInfos", infos},
                                            {"allDailyAchieveInfos", daily}}}}})}},
            {{"name", "UI"},
             {"components", Json::array({{{"type", "UiRoot"}}})},
             {"children", Json::array({{{"name", "Grid"}, {"components", Json::array({{{"type", "Grid"}}})}}})}}})}};
  LoadResult r = engine->scenes().LoadSceneFromJson("Bench", scene, "bench.json");
  if (!r.ok) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  // These frames let the manager build its rows before they are checked below.
  engine->RunFrames(2);
  AchieveManager* manager = AchieveManager::Instance.Get();
  // Without this check, a scene that built too few rows would still give a time, but for less work
  // than the item count claims.
  if (!manager || manager->achieves.size() != static_cast<std::size_t>(rows)) {
    state.SkipWithError("the achievement rows were not built");
    return;
  }
  std::vector<Achieve*> achieves;
  for (const auto& row : manager->achieves) achieves.push_back(row.Get());
  // Flushes what start-up wrote, so the first timed commit carries only the loop's own keys.
  Prefs::CommitPending();
  for (auto _ : state) {
    for (Achieve* a : achieves) a->AddLevel(1.0f);
    // The loop never steps the engine, so the commit is called by hand, once after all rows have
    // advanced.
    if (!Prefs::CommitPending()) {
      state.SkipWithError("commit failed");
      // SkipWithError only marks the run as failed; the loop has to be left explicitly.
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
  // Rate and invert together turn the call count into time per call: 100 rows in a 1 ms pass give
  // 10 microseconds each, with the commit included.
  state.counters["ns_per_AddLevel"] = benchmark::Counter(static_cast<double>(state.iterations() * rows),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AchievementsAddLevel)->Name("Economy/AchievementsAddLevel")->Arg(100);

void OnePreferenceWrite(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  TempFolder folder;
  auto engine = EconomyEngine(folder.Path());
  // The key is created and committed up front, so the timed writes update an existing preference.
  Prefs::SetFloat("achieve_level_CollectMoney", 0);
  Prefs::CommitPending();
  float value = 0;
  for (auto _ : state) {
    // The value goes up before each write, 1, 2, 3 and so on, so a pass does not just store the
    // previous number again.
    Prefs::SetFloat("achieve_level_CollectMoney", value += 1);
    if (!Prefs::CommitPending()) {
      state.SkipWithError("commit failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OnePreferenceWrite)->Name("Economy/OnePreferenceWrite");

}  // namespace
