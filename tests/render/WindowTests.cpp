// Window creation where no display exists: a clear error, not a window that draws nowhere.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Window.h"

namespace fw::render {
namespace {

// Hides every display from SDL for one test and puts the environment back afterwards.
class NoDisplay {
 public:
  NoDisplay() {
    for (int i = 0; i < kCount; ++i) {
      if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
      unsetenv(kNames[i]);
    }
  }
  ~NoDisplay() {
    for (int i = 0; i < kCount; ++i) {
      if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
    }
  }

 private:
  static constexpr int kCount = 3;
  static constexpr const char* kNames[kCount] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::optional<std::string> saved_[kCount];
};

TEST(Window, WithoutADisplayCreationFailsWithAClearMessage) {
  NoDisplay none;
  std::string error;
  const auto window = Window::Create({}, error);
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
}  // namespace fw::render
