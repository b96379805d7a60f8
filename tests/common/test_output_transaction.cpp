// The output transaction: links followed, streams written where they are,
// permissions kept, and all or nothing, whatever fails.  Every target lies
// in a temporary folder of the test's own; streams are FIFOs there.
#include "common/output_transaction.h"
#include "support/fifo_reader.h"
#include "support/folder_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using kelvarn::testing::mode_of;
using kelvarn::testing::names_in;

class Folder {
 public:
  Folder() {
    std::string pattern = ::testing::TempDir() + "kelvarn-outputs-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~Folder() { fs::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }


// The detail of the OutputFailure that commit() throws, and the files it
// says were replaced.
struct Refusal {
  std::string detail;
  std::vector<fs::path> replaced;
};

Refusal refusal_of(OutputTransaction& outputs) {
  try {
    outputs.commit();
  } catch (const OutputFailure& failure) {
    return {failure.detail(), failure.replaced()};
  }
  ADD_FAILURE() << "committed";
  return {};
}

using kelvarn::testing::FifoReader;
using kelvarn::testing::release_fifo;

TEST(OutputTransaction, ALinkIsFollowedAndStays) {
  const Folder folder;
  fs::create_directory(folder / "real");
  spit(folder / "real/plan.dxf", "old drawing");
  fs::create_symlink("real/plan.dxf", folder / "plan.dxf");
  // A dangling link: the file it names is made.
  fs::create_symlink("real/result.json", folder / "result.json");
  OutputTransaction outputs;
  outputs.add_text(folder / "plan.dxf", "new drawing");
  outputs.add_text(folder / "result.json", "{}");
  outputs.commit();
  EXPECT_TRUE(fs::is_symlink(folder / "plan.dxf"));
  EXPECT_TRUE(fs::is_symlink(folder / "result.json"));
  EXPECT_EQ(slurp(folder / "real/plan.dxf"), "new drawing");
  EXPECT_EQ(slurp(folder / "real/result.json"), "{}");
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"plan.dxf", "result.json", "real", "real/plan.dxf", "real/result.json"}));
}

// A FIFO, directly or behind a link, is written, never renamed over; a
// writer by file name goes through a scratch file.
TEST(OutputTransaction, AFifoIsWrittenWhereItIs) {
  const Folder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", folder / "link");
  for (const bool by_name : {false, true}) {
    SCOPED_TRACE(by_name ? "written by file name" : "written to a stream");
    const std::string content(200000, by_name ? 'n' : 's');  // more than a pipe holds
    FifoReader reader(folder / "pipe");
    OutputTransaction outputs;
    if (by_name)
      outputs.add_file(folder / "link", [&](const fs::path& file) { spit(file, content); });
    else
      outputs.add_text(folder / "pipe", content);
    outputs.commit();
    EXPECT_EQ(reader.text(), content);
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"link", "pipe"}));
  }
}

// A descriptor's link (/dev/fd/N, as a shell's "3>>log" gives it) to a
// regular file: the descriptor is written, after what the file holds, and
// the file is never renamed over.
TEST(OutputTransaction, ADescriptorLinkAddsToItsFile) {
  const Folder folder;
  spit(folder / "log", "earlier\n");
  const int fd = ::open((folder / "log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat before {};
  ::stat((folder / "log").c_str(), &before);
  OutputTransaction outputs;
  outputs.add_text("/dev/fd/" + std::to_string(fd), "result\n");
  outputs.commit();
  ::close(fd);
  struct stat after {};
  ::stat((folder / "log").c_str(), &after);
  EXPECT_EQ(slurp(folder / "log"), "earlier\nresult\n");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"log"});
}

TEST(OutputTransaction, PermissionsOfTheReplacedFileAndTheUmaskForNewOnes) {
  const Folder folder;
  spit(folder / "lengths.xlsx", "old");
  ::chmod((folder / "lengths.xlsx").c_str(), 0604);
  const mode_t saved = ::umask(027);
  OutputTransaction outputs(OutputTransaction::Folders::create);
  outputs.add_file(folder / "lengths.xlsx", [](const fs::path& file) { spit(file, "new"); });
  outputs.add_text(folder / "new/plan.dxf", "drawing");
  outputs.commit();
  ::umask(saved);
  EXPECT_EQ(slurp(folder / "lengths.xlsx"), "new");
  EXPECT_EQ(mode_of(folder / "lengths.xlsx"), 0604u);
  EXPECT_EQ(mode_of(folder / "new/plan.dxf"), 0640u);
  EXPECT_EQ(mode_of(folder / "new"), 0750u);
}

// Each refusal comes before anything is written: the earlier file keeps
// its content, no folder is made, no temporary stays.
TEST(OutputTransaction, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    void (*prepare)(const Folder&);
    const char* target;
    const char* why;
    OutputTransaction::Folders folders = OutputTransaction::Folders::create;
  };
  const Case cases[] = {
      {"a folder in the way", [](const Folder& f) { fs::create_directories(f / "plan.dxf/x"); }, "plan.dxf",
       "a folder of that name is in the way"},
      {"a file where a folder should be", [](const Folder& f) { spit(f / "out", "a file"); }, "out/plan.dxf",
       "is not a folder"},
      {"a missing folder that must exist", [](const Folder&) {}, "new/plan.dxf", "does not exist",
       OutputTransaction::Folders::must_exist},
      {"the same file twice, once through a link",
       [](const Folder& f) { fs::create_symlink("result.json", f / "plan.dxf"); }, "plan.dxf",
       "another output of this run goes to the same file"},
      {"no file name", [](const Folder&) {}, "new/", "no file name"},
      {"a loop of links",
       [](const Folder& f) {
         fs::create_symlink("b", f / "a");
         fs::create_symlink("a", f / "b");
       },
       "a", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Folder folder;
    spit(folder / "result.json", "earlier");
    c.prepare(folder);
    const auto before = names_in(folder.path());
    OutputTransaction outputs(c.folders);
    outputs.add_text(folder / "result.json", "new");
    if (c.folders == OutputTransaction::Folders::create) outputs.add_text(folder / "deep/er/table.xlsx", "new");
    outputs.add_text(folder / c.target, "new");
    const Refusal refusal = refusal_of(outputs);
    EXPECT_NE(refusal.detail.find(c.why), std::string::npos) << refusal.detail;
    EXPECT_NE(refusal.detail.find((folder / c.target).string()), std::string::npos) << refusal.detail;
    EXPECT_TRUE(refusal.replaced.empty());
    EXPECT_EQ(slurp(folder / "result.json"), "earlier");
    EXPECT_EQ(names_in(folder.path()), before);
  }
}

TEST(OutputTransaction, ARefusalOfAReadOnlyFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may replace any file";
  const Folder folder;
  spit(folder / "plan.dxf", "earlier");
  ::chmod((folder / "plan.dxf").c_str(), 0444);
  OutputTransaction outputs;
  outputs.add_text(folder / "plan.dxf", "new");
  EXPECT_NE(refusal_of(outputs).detail.find("cannot be replaced"), std::string::npos);
  EXPECT_EQ(slurp(folder / "plan.dxf"), "earlier");
}

// A failure after the first files were written into their temporaries (and
// into folders made for them): none is put in place, the folders go again.
TEST(OutputTransaction, AFailureAfterWrittenFilesPutsNoneInPlace) {
  const Folder folder;
  spit(folder / "result.json", "earlier");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const auto before = names_in(folder.path());

  {
    SCOPED_TRACE("a writer that throws");
    OutputTransaction outputs(OutputTransaction::Folders::create);
    outputs.add_text(folder / "result.json", "new");
    outputs.add_text(folder / "new/deep/plan.dxf", "new");
    outputs.add_file(folder / "new/lengths.xlsx",
                     [](const fs::path&) { throw Failure("the workbook could not be written"); });
    EXPECT_THROW(outputs.commit(), Failure);
    EXPECT_EQ(slurp(folder / "result.json"), "earlier");
    EXPECT_EQ(names_in(folder.path()), before);
  }
  {
    SCOPED_TRACE("a stream whose reader goes away");
    std::thread reader([&] {
      const int fd = ::open((folder / "pipe").c_str(), O_RDONLY);
      ::close(fd);
    });
    OutputTransaction outputs(OutputTransaction::Folders::create);
    outputs.add_text(folder / "result.json", "new");
    outputs.add_text(folder / "new/plan.dxf", "new");
    outputs.add_text(folder / "pipe", std::string(1 << 20, 'x'));  // more than a pipe holds
    const Refusal refusal = refusal_of(outputs);
    release_fifo(folder / "pipe");
    reader.join();
    EXPECT_NE(refusal.detail.find("Broken pipe"), std::string::npos) << refusal.detail;
    EXPECT_TRUE(refusal.replaced.empty());
    EXPECT_EQ(slurp(folder / "result.json"), "earlier");
    EXPECT_EQ(names_in(folder.path()), before);
  }
}

// The files are written side by side; what a commit reports stays what
// writing them one after the other would: the failure of the first output
// registered that fails (a later one failing sooner gives way to it), and
// the floating-point flags a writer raised, on the committing thread.
TEST(OutputTransaction, WritersSideBySideReportAsInTurn) {
  const Folder folder;
  const auto before = names_in(folder.path());
  {
    OutputTransaction outputs(OutputTransaction::Folders::create);
    outputs.add_text(folder / "result.json", "new");
    outputs.add_file(folder / "out/slow.xlsx", [](const fs::path&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      throw Failure("the first failure");
    });
    outputs.add_file(folder / "out/fast.xlsx", [](const fs::path&) { throw Failure("a later failure"); });
    outputs.add_text(folder / "out/plan.dxf", "new");
    try {
      outputs.commit();
      ADD_FAILURE() << "committed";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.detail(), "the first failure");
    }
    EXPECT_EQ(names_in(folder.path()), before);
  }
  {
    std::feclearexcept(FE_ALL_EXCEPT);
    OutputTransaction outputs;
    outputs.add_text(folder / "a.txt", "a");
    outputs.add(folder / "b.txt", [](std::ostream& out) {
      std::feraiseexcept(FE_OVERFLOW);
      out << "b";
    });
    outputs.commit();
    EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(slurp(folder / "a.txt") + slurp(folder / "b.txt"), "ab");
  }
}

// A rename that fails names exactly the files already in place.
TEST(OutputTransaction, AFailedRenameNamesTheFilesReplaced) {
  const Folder folder;
  spit(folder / "plan.dxf", "earlier drawing");
  spit(folder / "lengths.xlsx", "earlier table");
  OutputTransaction outputs;
  outputs.add_text(folder / "result.json", "new result");
  outputs.add_text(folder / "plan.dxf", "new drawing");
  // Written before any rename: it puts a folder where the drawing goes.
  outputs.add_file(folder / "lengths.xlsx", [&](const fs::path& file) {
    fs::remove(folder / "plan.dxf");
    fs::create_directories(folder / "plan.dxf/held");
    spit(file, "new table");
  });
  const Refusal refusal = refusal_of(outputs);
  EXPECT_EQ(refusal.detail.rfind((folder / "plan.dxf").string() + ": cannot be put in place", 0), 0u)
      << refusal.detail;
  EXPECT_EQ(refusal.replaced, std::vector<fs::path>{folder / "result.json"});
  EXPECT_EQ(slurp(folder / "result.json"), "new result");
  EXPECT_EQ(slurp(folder / "lengths.xlsx"), "earlier table");
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"result.json", "plan.dxf", "plan.dxf/held", "lengths.xlsx"}));
}

TEST(OutputTransaction, ALongNameStillGetsATemporaryBesideIt) {
  const Folder folder;
  std::string name(250, 'g');
  name += ".dxf";
  OutputTransaction outputs;
  outputs.add_text(folder / name, "drawing");
  outputs.commit();
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{name});
}

}  // namespace
}  // namespace kelvarn
