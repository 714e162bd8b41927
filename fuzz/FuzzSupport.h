// Shared by the fuzz targets: failing with a message, and a scratch folder per fuzzing process for
// the parsers that read files. The folder goes when its process ends: on a normal exit, on a failed
// promise, on a sanitizer report; a process killed outright (an interrupt, -fork and -jobs workers
// stopped by their parent) leaves its folder, and the next process of any target removes it.
#pragma once

#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline std::filesystem::path& ScratchRoot() {
  static std::filesystem::path root;
  return root;
}

inline void RemoveScratch() {
  std::error_code ec;
  if (!ScratchRoot().empty()) std::filesystem::remove_all(ScratchRoot(), ec);
}

// An input broke a promise of the code under test: report it as a crash libFuzzer keeps (it saves
// the input from memory, so the scratch copy can go first).
[[noreturn]] inline void Fail(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  RemoveScratch();
  std::abort();
}

// Removes the scratch folders of fuzzing processes that no longer run.
inline void RemoveOrphanedScratch(const std::filesystem::path& temp) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("fw-fuzz-", 0) != 0) continue;
    const std::size_t dash = name.find_last_of('-');
    char* rest = nullptr;
    const long pid = std::strtol(name.c_str() + dash + 1, &rest, 10);
    if (pid <= 0 || *rest != '\0' || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    std::error_code removeEc;
    std::filesystem::remove_all(it->path(), removeEc);
  }
}

// Creates (once) and returns temp/fw-fuzz-<name>-<pid>.
inline const std::filesystem::path& ScratchFolder(const char* name) {
  std::filesystem::path& root = ScratchRoot();
  if (root.empty()) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    RemoveOrphanedScratch(temp);
    root = temp / ("fw-fuzz-" + std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    std::atexit(RemoveScratch);
    __sanitizer_set_death_callback(RemoveScratch);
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
