#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace fw {
namespace {

// The holder's process id as written in the lock file; empty when the file holds none (yet).
std::string ReadHolder(int fd) {
  char buffer[32] = {};
  const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return {};
  std::string_view text(buffer, static_cast<std::size_t>(n));
  std::string digits;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    digits += c;
  }
  return digits;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string* error,
                                                        bool* heldElsewhere) {
  if (heldElsewhere) *heldElsewhere = false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    *error = "cannot create the data folder " + folder.string() + " (" + ec.message() + ")";
    return nullptr;
  }
  const std::filesystem::path file = folder / kFileName;
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot open the lock file " + file.string() + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  int rc = 0;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      if (heldElsewhere) *heldElsewhere = true;
      const std::string holder = ReadHolder(fd);
      *error = "the data folder " + folder.string() + " is in use by another fourwalls process" +
               (holder.empty() ? std::string() : " (process " + holder + ")") +
               "; close it, or give this one its own folder with --data-dir";
    } else {
      *error = "cannot lock the data folder " + folder.string() + " (" + std::strerror(err) + ")";
    }
    close(fd);
    return nullptr;
  }
  // Only the holder writes, so the id in the file is always the current holder's (or empty for the
  // moment between truncating and writing).
  const std::string pid = std::to_string(getpid()) + "\n";
  // A failed write leaves the lock held; a refused process just cannot name us.
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(folder, fd));
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock; the file stays (removing it would race a newcomer
  // that already opened it).
  if (fd_ >= 0) close(fd_);
}

}  // namespace fw
