// Shared by the fuzz targets: failing with a message, and a scratch folder per fuzzing process for
// the parsers that read files (removed when the process exits).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// An input broke a promise of the code under test: report it as a crash libFuzzer keeps.
[[noreturn]] inline void Fail(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  std::abort();
}

inline std::filesystem::path& ScratchRoot() {
  static std::filesystem::path root;
  return root;
}

// Creates (once) and returns temp/fw-fuzz-<name>-<pid>.
inline const std::filesystem::path& ScratchFolder(const char* name) {
  std::filesystem::path& root = ScratchRoot();
  if (root.empty()) {
    root = std::filesystem::temp_directory_path() / ("fw-fuzz-" + std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchRoot(), ec);
    });
  }
  return root;
}

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("fuzz", "cannot write the scratch file " + file.string());
}

}  // namespace fuzz
