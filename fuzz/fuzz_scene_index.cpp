// Fuzzes the scene index (scenes/index.json: {"scenes": ["Loading", "Battle"]}), read when the
// engine starts. Any file must give either a start-up error or a scene list that the index lookups
// agree with; asking for each listed scene by index must be refused or loaded, never escape the
// scenes folder or crash.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Fail(const std::string& what) { fuzz::Fail("fuzz_scene_index", what); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::Log::SetConsoleLevel(fw::LogLevel::Error);
  // A scratch assets folder with one real scene next to the index.
  const std::string menu = R"({"objects": [{"name": "Menu"}]})";
  fuzz::WriteFile(fuzz::ScratchFolder("index") / "scenes" / "Menu.json", reinterpret_cast<const uint8_t*>(menu.data()),
                  menu.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& assets = fuzz::ScratchRoot();
  fuzz::WriteFile(assets / "scenes" / "index.json", data, size);
  fw::EngineConfig config;
  config.assetsDir = assets;
  fw::Engine engine(config);
  fw::SceneManager& scenes = engine.scenes();
  const std::vector<std::string>& names = scenes.sceneNames();
  if (!scenes.lastError().empty()) {
    if (!names.empty()) Fail("an index with an error still lists scenes");
    if (scenes.lastError().find("index.json") == std::string::npos) Fail("the index error does not name the file");
    return 0;
  }
  if (scenes.SceneNameAt(-1) || scenes.SceneNameAt(static_cast<int>(names.size()))) Fail("a scene outside the list");
  for (std::size_t i = 0; i < names.size() && i < 16; ++i) {
    const std::optional<std::string> name = scenes.SceneNameAt(static_cast<int>(i));
    if (!name || *name != names[i]) Fail("SceneNameAt disagrees with the list");
    const int index = scenes.SceneIndexOf(names[i]);
    if (index < 0 || index > static_cast<int>(i) || names[static_cast<std::size_t>(index)] != names[i])
      Fail("SceneIndexOf disagrees with the list");
    // The switch happens at the end of the frame; a name that is no scene is logged and play goes on.
    const std::string before = scenes.active().name();
    scenes.LoadScene(static_cast<int>(i));
    engine.Step();
    const std::string after = scenes.active().name();
    if (after == before) continue;
    if (after != names[i]) Fail("the active scene is neither the old one nor the one asked for");
    // Only the one scene file in the folder can have loaded.
    std::error_code ec;
    if (!std::filesystem::equivalent(assets / "scenes" / (names[i] + ".json"), assets / "scenes" / "Menu.json", ec))
      Fail("loaded a scene that is not in the scenes folder: " + names[i]);
  }
  return 0;
}
