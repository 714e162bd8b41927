// One owner of a save: an exclusive lock on a data folder, held from Acquire until the object goes
// (for the game, the whole process). The lock is flock(2) on <folder>/fourwalls.lock, so the kernel
// drops it when its holder exits or is killed; a stale lock file never keeps a folder shut. The
// holder writes its process id into the file so a refused second process can say who has it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace fw {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "fourwalls.lock";

  // Creates the folder when needed and takes its lock. On failure returns null and sets *error to a
  // sentence naming the folder; *heldElsewhere tells a lock that another process holds (the message
  // then names its process id) from a folder or lock file that cannot be made at all.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string* error,
                                                 bool* heldElsewhere = nullptr);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::filesystem::path folder_;
  int fd_ = -1;
};

}  // namespace fw
