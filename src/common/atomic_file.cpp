#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "common/failure.h"

namespace kelvarn {

namespace {

std::string system_reason() { return std::generic_category().message(errno); }

// The whole text into an open file descriptor; false on a failed write.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The permissions a newly created file gets under the process's umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

void write_file_atomically(const std::filesystem::path& target, std::string_view text) {
  namespace fs = std::filesystem;
  const std::string path = target.string();
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string hidden_name(1, '.');  // a dot file beside the target, on the same file system
  hidden_name.append(target.filename().string()).append(".XXXXXX");
  std::string temporary = (folder / hidden_name).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw Failure(path + ": cannot create a file in its folder: " + system_reason());
  const bool written = write_all(fd, text) && ::fchmod(fd, new_file_mode()) == 0 && ::fsync(fd) == 0;
  const std::string reason = written ? "" : system_reason();
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    throw Failure(path + ": cannot be written: " + (written ? system_reason() : reason));
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = system_reason();
    ::unlink(temporary.c_str());
    throw Failure(path + ": cannot be written: " + why);
  }
}

}  // namespace kelvarn
