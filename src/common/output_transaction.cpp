#include "common/output_transaction.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <random>
#include <set>
#include <streambuf>
#include <system_error>
#include <thread>
#include <utility>

namespace kelvarn {

namespace fs = std::filesystem;

OutputFailure::OutputFailure(const std::string& detail, std::vector<fs::path> replaced)
    : Failure(detail), replaced_(std::move(replaced)) {}

namespace {

constexpr int kMaxLinks = 40;            // as the kernel's own limit on a path walk
constexpr std::size_t kMaxNameBytes = 200;  // of the target's name in a temporary's, below NAME_MAX

std::string reason(int error) { return std::generic_category().message(error); }

bool is_standard_output(const fs::path& target) { return target.native() == kStandardOutput; }

// How a target is named in a message.
std::string shown(const fs::path& target) {
  return is_standard_output(target) ? std::string("standard output") : target.string();
}

// Writes the bytes whole; false with errno set when the descriptor refuses.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A stream buffer over a file descriptor that keeps the first write error.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n <= epptr() - pptr()) return std::streambuf::xsputn(s, n);
    if (sync() != 0) return 0;
    if (!write_all(fd_, s, static_cast<std::size_t>(n))) {
      error_ = errno;
      return 0;
    }
    return n;
  }

  int sync() override {
    if (error_ != 0) return -1;
    if (!write_all(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()))) {
      error_ = errno;
      return -1;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  int fd_;
  int error_ = 0;
  char buffer_[1 << 16];
};

// Runs a stream writer on the descriptor; the errno of a failed write, 0
// when all went out.
int write_stream(int fd, const OutputTransaction::StreamWriter& write) {
  DescriptorBuffer buffer(fd);
  std::ostream stream(&buffer);
  write(stream);
  stream.flush();
  if (buffer.error() != 0) return buffer.error();
  return stream.good() ? 0 : EIO;
}

// Copies a whole file onto the descriptor; the errno of a failure, or 0.
int copy_file(const fs::path& from, int to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  char buffer[1 << 16];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    if (!write_all(to, buffer, static_cast<std::size_t>(got))) {
      error = errno;
      break;
    }
  }
  ::close(in);
  return error;
}

// An open file descriptor, closed once.
class Descriptor {
 public:
  explicit Descriptor(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)), owned_(other.owned_) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
      owned_ = other.owned_;
    }
    return *this;
  }
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  // The errno of a failed close, or 0.
  int close() {
    const int fd = std::exchange(fd_, -1);
    if (!owned_ || fd < 0) return 0;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
  bool owned_;
};

// A new file of its own name beside `real`, made with mode 0666 so that
// the umask applies as to any new file; its open descriptor and name.
std::pair<int, fs::path> make_temporary(const fs::path& real, const fs::path& target) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = real.filename().string();
  if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string hidden = "." + name + ".";
    for (int k = 0; k < 6; ++k) hidden += kLetters[random() % (sizeof kLetters - 1)];
    const fs::path candidate = real.parent_path() / hidden;
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return {fd, candidate};
    if (errno != EEXIST) throw OutputFailure(shown(target) + ": cannot create a file in its folder: " + reason(errno));
  }
  throw OutputFailure(shown(target) + ": no temporary file name is free in its folder");
}

// SIGPIPE ignored while the streams are written: a reader that goes away is
// a failed write (EPIPE) with the clean-up, not the end of the program.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = ::sigaction(SIGPIPE, &ignore, &previous_) == 0;
  }
  ~PipeSignalIgnored() {
    if (saved_) ::sigaction(SIGPIPE, &previous_, nullptr);
  }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
  bool saved_ = false;
};

enum class Kind { file, stream, standard_output };

// Where an output really goes.
struct Resolved {
  Kind kind = Kind::file;
  fs::path real;          // a file: the path renamed onto; a stream: the path opened
  bool exists = false;    // a file: one stands there now
  struct stat old {};     // its status (of a stream too)
  std::vector<fs::path> missing_folders;  // the outermost first
  std::string identity;   // the same for two targets that are one file
};

std::string inode_identity(const struct stat& status) {
  return "inode " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

bool is_stream(const struct stat& status) {
  return S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode);
}

// A stream target; the very file, pipe or terminal of the standard output
// is written through it, after what the program printed there.
Resolved stream_at(const fs::path& path, const struct stat& status) {
  Resolved stream;
  struct stat out {};
  const bool is_out = ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == status.st_dev && out.st_ino == status.st_ino;
  stream.kind = is_out ? Kind::standard_output : Kind::stream;
  stream.real = path;
  stream.identity = inode_identity(status);
  stream.old = status;
  return stream;
}

// Whether the link lies in /proc (its folder as the kernel resolves it:
// /dev/fd is itself a link to /proc/self/fd).
bool in_proc(const fs::path& link) {
  std::error_code error;
  const fs::path folder = fs::canonical(link.has_parent_path() ? link.parent_path() : fs::path("."), error);
  return !error && folder.native().rfind("/proc/", 0) == 0;
}

// The links of a target followed to the file that gets the content.
Resolved resolve(const fs::path& target, OutputTransaction::Folders folders) {
  if (is_standard_output(target)) {
    Resolved out;
    out.kind = Kind::standard_output;
    struct stat status {};
    out.identity = ::fstat(STDOUT_FILENO, &status) == 0 ? inode_identity(status) : "standard output";
    return out;
  }
  const std::string name = shown(target);
  if (target.empty() || target.filename().empty()) throw OutputFailure(name + ": no file name");
  struct stat status {};
  // Whatever the links lead to, a FIFO, a character device or a socket is
  // written where it is.
  if (::stat(target.c_str(), &status) == 0 && is_stream(status)) return stream_at(target, status);

  fs::path path = target;
  bool found = false;
  for (int links = 0;; ++links) {
    if (::lstat(path.c_str(), &status) != 0) {
      // Missing, or below a file that is no folder: the folder walk says which.
      if (errno != ENOENT && errno != ENOTDIR) throw OutputFailure(name + ": cannot be reached: " + reason(errno));
      break;
    }
    if (!S_ISLNK(status.st_mode)) {
      found = true;
      break;
    }
    // A descriptor's link (/dev/stdout leads to /proc/self/fd/1, /dev/fd/3
    // is /proc/self/fd/3): the descriptor is written, the file behind it
    // never renamed over.
    if (in_proc(path)) {
      if (::stat(path.c_str(), &status) != 0) throw OutputFailure(name + ": cannot be reached: " + reason(errno));
      return stream_at(target, status);
    }
    if (links == kMaxLinks) throw OutputFailure(name + ": " + reason(ELOOP));
    std::error_code error;
    const fs::path link = fs::read_symlink(path, error);
    if (error) throw OutputFailure(name + ": cannot be reached: " + error.message());
    path = link.is_absolute() ? link : path.parent_path() / link;
  }

  Resolved file;
  file.real = path;
  if (found) {
    if (S_ISDIR(status.st_mode)) throw OutputFailure(name + ": a folder of that name is in the way");
    if (S_ISBLK(status.st_mode)) throw OutputFailure(name + ": a block device is never written");
    if (is_stream(status)) return stream_at(target, status);
    if (!S_ISREG(status.st_mode)) throw OutputFailure(name + ": not a regular file");
    if (::access(path.c_str(), W_OK) != 0) throw OutputFailure(name + ": the file cannot be replaced: " + reason(errno));
    file.exists = true;
    file.old = status;
    file.identity = inode_identity(status);
    return file;
  }
  // A new file: its folder, and the folders above it that are missing.
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  file.identity = "path " + (error ? path : absolute).lexically_normal().string();
  for (fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");;) {
    struct stat folder_status {};
    if (::stat(folder.c_str(), &folder_status) == 0) {
      if (!S_ISDIR(folder_status.st_mode)) throw OutputFailure(name + ": " + folder.string() + " is not a folder");
      break;
    }
    if (errno != ENOENT && errno != ENOTDIR)
      throw OutputFailure(name + ": the folder " + folder.string() + " cannot be reached: " + reason(errno));
    if (errno == ENOTDIR)
      throw OutputFailure(name + ": the folder " + folder.string() + " lies below a file that is no folder");
    file.missing_folders.insert(file.missing_folders.begin(), folder);
    if (!folder.has_parent_path() || folder.parent_path() == folder) break;
    folder = folder.parent_path();
  }
  if (!file.missing_folders.empty() && folders == OutputTransaction::Folders::must_exist)
    throw OutputFailure(name + ": the folder " + file.missing_folders.back().string() + " does not exist");
  return file;
}

// What commit() made and removes again unless it was all put in place.
class Cleanup {
 public:
  ~Cleanup() {
    for (const fs::path& temporary : temporaries_)
      if (!temporary.empty()) ::unlink(temporary.c_str());
    // Deepest first; a folder that holds a replaced file stays (rmdir refuses).
    for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) ::rmdir(folder->c_str());
  }
  void temporary(std::size_t output, fs::path path) {
    if (temporaries_.size() <= output) temporaries_.resize(output + 1);
    temporaries_[output] = std::move(path);
  }
  const fs::path& temporary_of(std::size_t output) const { return temporaries_.at(output); }
  void renamed(std::size_t output) { temporaries_.at(output).clear(); }
  void created(fs::path folder) { created_.push_back(std::move(folder)); }
  void keep_folders() { created_.clear(); }

 private:
  std::vector<fs::path> temporaries_;
  std::vector<fs::path> created_;
};

// The replaced file's owner and permissions on the new one; a new file
// keeps what the umask gave it.
void keep_permissions(int fd, const Resolved& resolved, const std::string& name) {
  if (!resolved.exists) return;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && (now.st_uid != resolved.old.st_uid || now.st_gid != resolved.old.st_gid)) {
    // Only a privileged process may give a file away; otherwise the new
    // file is the writer's, as with any editor that saves by renaming.
    [[maybe_unused]] const int ignored = ::fchown(fd, resolved.old.st_uid, resolved.old.st_gid);
  }
  if (::fchmod(fd, resolved.old.st_mode & 07777) != 0)
    throw OutputFailure(name + ": cannot keep the permissions of the file it replaces: " + reason(errno));
}

// One regular file's writing into its temporary.
struct FileJob {
  const fs::path* target;
  const OutputTransaction::StreamWriter* stream;  // or
  const OutputTransaction::FileWriter* file;
  const Resolved* where;
  Descriptor fd;
  fs::path temporary;
  std::exception_ptr failure;
  int flags = 0;  // the floating-point flags its writer raised
};

// Writes the file's content into its temporary, keeps the permissions of
// the file it replaces and puts it on the disk; a failure is kept in the job.
void write_file(FileJob& job) {
  try {
    const std::string name = shown(*job.target);
    int error = *job.stream ? write_stream(job.fd.get(), *job.stream) : 0;
    if (!*job.stream) (*job.file)(job.temporary);
    if (error == 0) {
      keep_permissions(job.fd.get(), *job.where, name);
      if (::fsync(job.fd.get()) != 0) error = errno;
    }
    const int closed = job.fd.close();
    if (error == 0) error = closed;
    if (error != 0) throw OutputFailure(name + ": cannot be written: " + reason(error));
  } catch (...) {
    job.failure = std::current_exception();
  }
}

// The jobs side by side, each on a thread of its own with the calling
// thread's floating-point environment (one job runs on the calling thread).
void write_files(std::vector<FileJob>& jobs) {
  if (jobs.size() == 1) {
    write_file(jobs.front());  // its flags stay raised here
    return;
  }
  std::fenv_t env;
  std::fegetenv(&env);
  std::vector<std::thread> threads;
  threads.reserve(jobs.size());
  for (FileJob& job : jobs) {
    try {
      threads.emplace_back([&job, env] {
        std::fesetenv(&env);
        std::feclearexcept(FE_ALL_EXCEPT);
        write_file(job);
        job.flags = std::fetestexcept(FE_ALL_EXCEPT);
      });
    } catch (const std::system_error&) {
      write_file(job);  // no thread to be had: this one here
    }
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

void OutputTransaction::add(fs::path target, StreamWriter write) {
  outputs_.push_back({std::move(target), std::move(write), {}});
}

void OutputTransaction::add_text(fs::path target, std::string text) {
  add(std::move(target), [text = std::move(text)](std::ostream& out) { out.write(text.data(), std::streamsize(text.size())); });
}

void OutputTransaction::add_file(fs::path target, FileWriter write) {
  outputs_.push_back({std::move(target), {}, std::move(write)});
}

std::vector<fs::path> OutputTransaction::targets() const {
  std::vector<fs::path> targets;
  for (const Output& output : outputs_) targets.push_back(output.target);
  return targets;
}

bool OutputTransaction::writes_standard_output() const {
  struct stat out {};
  const bool have_out = ::fstat(STDOUT_FILENO, &out) == 0;
  for (const Output& output : outputs_) {
    if (is_standard_output(output.target)) return true;
    struct stat status {};
    if (have_out && ::stat(output.target.c_str(), &status) == 0 && status.st_dev == out.st_dev &&
        status.st_ino == out.st_ino)
      return true;
  }
  return false;
}

void OutputTransaction::commit() {
  if (committed_) throw OutputFailure("the outputs were already written");
  committed_ = true;

  std::vector<Resolved> resolved;
  std::set<std::string> identities;
  for (const Output& output : outputs_) {
    resolved.push_back(resolve(output.target, folders_));
    if (!identities.insert(resolved.back().identity).second)
      throw OutputFailure(shown(output.target) + ": another output of this run goes to the same file");
  }

  Cleanup cleanup;
  // Every regular file into its temporary, complete and on the disk.  The
  // folders and temporaries are made in the order registered, up to the
  // first that cannot be; the writers of those made then run side by side,
  // each on a thread of its own.  The failure reported is the first in the
  // order registered, as a run writing one file after the other would meet
  // it, and the floating-point flags of the writers are raised again here.
  std::vector<FileJob> jobs;
  std::exception_ptr preparing;
  for (std::size_t k = 0; k < outputs_.size() && !preparing; ++k) {
    const Resolved& where = resolved[k];
    if (where.kind != Kind::file) continue;
    try {
      const std::string name = shown(outputs_[k].target);
      for (const fs::path& folder : where.missing_folders) {
        if (::mkdir(folder.c_str(), 0777) == 0)
          cleanup.created(folder);
        else if (errno != EEXIST)
          throw OutputFailure(name + ": cannot create the folder " + folder.string() + ": " + reason(errno));
      }
      auto [raw_fd, temporary] = make_temporary(where.real, outputs_[k].target);
      cleanup.temporary(k, temporary);
      jobs.push_back({&outputs_[k].target, &outputs_[k].stream, &outputs_[k].file, &where, Descriptor(raw_fd),
                      std::move(temporary), nullptr, 0});
    } catch (...) {
      preparing = std::current_exception();
    }
  }
  write_files(jobs);
  int flags = 0;
  for (const FileJob& job : jobs) flags |= job.flags;
  if (flags != 0) std::feraiseexcept(flags);
  for (const FileJob& job : jobs)
    if (job.failure) std::rethrow_exception(job.failure);
  if (preparing) std::rethrow_exception(preparing);

  // The streams, once every file is complete.
  {
    const PipeSignalIgnored pipe_signal;
    for (std::size_t k = 0; k < outputs_.size(); ++k) {
      const Resolved& where = resolved[k];
      if (where.kind == Kind::file) continue;
      const Output& output = outputs_[k];
      const std::string name = shown(output.target);
      Descriptor fd(STDOUT_FILENO, false);
      if (where.kind == Kind::standard_output) {
        // What the program printed before goes first.
        std::cout.flush();
        std::fflush(stdout);
      } else {
        // A regular file reached through a descriptor's link (/dev/fd/3)
        // is added to, never written over from its start.
        const int append = S_ISREG(where.old.st_mode) ? O_APPEND : 0;
        fd = Descriptor(::open(where.real.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | append));
        if (fd.get() < 0) throw OutputFailure(name + ": cannot be opened for writing: " + reason(errno));
      }
      int error = 0;
      if (output.stream) {
        error = write_stream(fd.get(), output.stream);
      } else {
        // A writer by file name writes into a scratch file first.
        std::error_code scratch_error;
        const fs::path scratch_folder = fs::temp_directory_path(scratch_error);
        if (scratch_error) throw OutputFailure(name + ": no folder for a scratch file: " + scratch_error.message());
        auto [scratch_fd, scratch] = make_temporary(scratch_folder / "kelvarn-output", output.target);
        const Descriptor scratch_open(scratch_fd);
        const struct Remove {
          fs::path path;
          ~Remove() { ::unlink(path.c_str()); }
        } remove{scratch};
        output.file(scratch);
        error = copy_file(scratch, fd.get());
      }
      const int closed = fd.close();
      if (error == 0) error = closed;
      if (error != 0) throw OutputFailure(name + ": cannot be written: " + reason(error));
    }
  }

  // Every file into place.
  std::vector<fs::path> replaced;
  std::set<fs::path> folders;
  for (std::size_t k = 0; k < outputs_.size(); ++k) {
    const Resolved& where = resolved[k];
    if (where.kind != Kind::file) continue;
    if (std::rename(cleanup.temporary_of(k).c_str(), where.real.c_str()) != 0) {
      const int error = errno;
      throw OutputFailure(shown(outputs_[k].target) + ": cannot be put in place: " + reason(error),
                          std::move(replaced));
    }
    cleanup.renamed(k);
    replaced.push_back(outputs_[k].target);
    folders.insert(where.real.has_parent_path() ? where.real.parent_path() : fs::path("."));
  }
  cleanup.keep_folders();
  // The renames on the disk too, as far as the file system lets a folder be synced.
  for (const fs::path& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fsync(fd);
    ::close(fd);
  }
}

void write_file_atomically(const fs::path& path, std::string_view text) {
  OutputTransaction output;
  output.add(path, [text](std::ostream& out) { out.write(text.data(), std::streamsize(text.size())); });
  output.commit();
}

}  // namespace kelvarn
