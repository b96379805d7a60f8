// The outputs of one run, written all or nothing.
//
// A run registers every output it makes: the target path and a writer that
// puts the content on a stream or into a file of a given name (a library
// that writes by file name).  commit() then
//   1. resolves every target: a symbolic link is followed to the file it
//      points to (the link stays); "-" is the standard output; a FIFO, a
//      character device or a socket is a stream, written directly and never
//      renamed over;
//   2. writes each regular file into a temporary file beside its real
//      target, on the same file system (creating the folders the run needs,
//      when it may); the writers of the files run side by side, each on a
//      thread of its own, so a writer must not share unguarded state with
//      another; a failure is the first in the order registered and the
//      writers' floating-point flags are raised on the committing thread,
//      as if they had run one after the other;
//   3. writes the streams, after every file is complete;
//   4. only when all of that succeeded renames the temporary files into
//      place, in the order registered.
// A failure before the renames removes every temporary file and every folder
// the run created: nothing was written (a stream may have had part of its
// content).  A failure during the renames names the files already replaced.
//
// A replaced file keeps its permissions (and, where the process may, its
// owner); a new file gets 0666 less the umask.  Nothing here prints.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace kelvarn {

// A failed output: what() names the file and why.  replaced() lists the
// targets (as registered) already put in place when the failure came during
// the renames; empty, nothing was written.
class OutputFailure : public Failure {
 public:
  OutputFailure(const std::string& detail, std::vector<std::filesystem::path> replaced = {});
  const std::vector<std::filesystem::path>& replaced() const { return replaced_; }

 private:
  std::vector<std::filesystem::path> replaced_;
};

// The target that stands for the standard output.
inline constexpr std::string_view kStandardOutput = "-";

class OutputTransaction {
 public:
  // Writes the content to the stream; a stream in a failed state afterwards
  // is a failed write.
  using StreamWriter = std::function<void(std::ostream&)>;
  // Writes the content into the (existing, empty) file of that name.
  using FileWriter = std::function<void(const std::filesystem::path&)>;

  // Whether commit() may create the missing folders of a target.
  enum class Folders { must_exist, create };

  explicit OutputTransaction(Folders folders = Folders::must_exist) : folders_(folders) {}

  void add(std::filesystem::path target, StreamWriter write);
  void add_text(std::filesystem::path target, std::string text);
  void add_file(std::filesystem::path target, FileWriter write);

  // Whether an output goes to the standard output: "-", or a target that is
  // the very file, pipe or terminal the standard output is.  The caller then
  // keeps its own lines off the standard output.
  bool writes_standard_output() const;

  // The targets, in the order registered.
  std::vector<std::filesystem::path> targets() const;

  // Writes every output as described above.  An OutputFailure for a target
  // that cannot be written (a folder in the way, a missing folder when the
  // folders must exist, a read-only file, a block device, two outputs to
  // one file, a failed write); an exception of a writer passes through,
  // after the same clean-up.  A transaction commits once.
  void commit();

 private:
  struct Output {
    std::filesystem::path target;
    StreamWriter stream;
    FileWriter file;
  };

  Folders folders_;
  std::vector<Output> outputs_;
  bool committed_ = false;
};

// One text written whole or not at all: a transaction of one output whose
// folder must exist.
void write_file_atomically(const std::filesystem::path& path, std::string_view text);

}  // namespace kelvarn
