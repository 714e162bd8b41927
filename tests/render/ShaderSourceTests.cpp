// Every shader must compile both as desktop GLSL 3.30 and, with only the header swapped, as GLSL
// ES 3.00 (the phone build). Checked with the reference compiler, glslangValidator, when present.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Shaders.h"
#include "tests/support/TestSupport.h"

namespace fw::render {
namespace {

// Builds each listed shader in both GLSL dialects and checks them in two ways: by comparing the
// texts, and by running an external validator on them. Both tests walk the same table, so a shader
// added there gets both checks.
struct ShaderCase {
  const char* name;
  // The address of the source pointer, read only when a test runs, so the table does not depend on
  // the order in which globals are initialised.
  const char* const* body;
  const char* stage;  // file extension glslang uses to pick the stage
};

const ShaderCase kShaders[] = {
    {"mesh", &shaders::kMeshVertex, "vert"},     {"mesh", &shaders::kMeshFragment, "frag"},
    {"depth", &shaders::kDepthVertex, "vert"},   {"depth", &shaders::kDepthFragment, "frag"},
    {"sky", &shaders::kSkyVertex, "vert"},       {"sky", &shaders::kSkyFragment, "frag"},
    {"sprite", &shaders::kSpriteVertex, "vert"}, {"sprite", &shaders::kSpriteFragment, "frag"},
    {"ui", &shaders::kUiVertex, "vert"},         {"ui", &shaders::kUiFragment, "frag"},
};

TEST(ShaderSource, HeaderSwapIsTheOnlyDifference) {
  for (const ShaderCase& c : kShaders) {
    const std::string desktop = shaders::Source(*c.body, shaders::Dialect::Desktop);
    const std::string es = shaders::Source(*c.body, shaders::Dialect::Es);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    // Compares from the first line break on, so a difference outside the version line fails.
    EXPECT_EQ(desktop.substr(desktop.find('\n')), es.substr(es.find('\n')));
  }
}

TEST(ShaderSource, CompilesAsDesktopAndEsGlsl) {
  const char* tool = "/usr/bin/glslangValidator";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "glslang-tools is not installed";
  test::TempDir dir;
  for (const ShaderCase& c : kShaders) {
    for (auto dialect : {shaders::Dialect::Desktop, shaders::Dialect::Es}) {
      const std::string tag = dialect == shaders::Dialect::Es ? "es" : "desktop";
      const auto file = dir.path() / (std::string(c.name) + "_" + tag + "." + c.stage);
      const auto log = dir.path() / "log.txt";
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the validator opens it.
      std::ofstream(file) << shaders::Source(*c.body, dialect);
      // The single > empties the log for each run, so a failure prints only its own messages.
      const std::string cmd = std::string(tool) + " " + file.string() + " > " + log.string() + " 2>&1";
      const int rc = std::system(cmd.c_str());
      std::stringstream out;
      out << std::ifstream(log).rdbuf();
      EXPECT_EQ(rc, 0) << c.name << "." << c.stage << " (" << tag << "):\n" << out.str();
    }
  }
}

}  // namespace
}  // namespace fw::render
