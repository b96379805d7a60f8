// The main of every test program: a private home for the programs under test.
//
// Qt writes settings and caches under HOME and insists on a private
// XDG_RUNTIME_DIR; the window tests run on the offscreen platform.  Setting
// them here holds for ctest and for a test program started by hand alike.
// The programs under test speak English unless a test asks for Chinese
// (--lang zh): tests pin the language they check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path home = KELVARN_TEST_HOME;
  const fs::path runtime = home / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KELVARN_LANG", "en", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
