// The program's two halves: the headless commands start with Qt Core alone,
// the window and the PNG picture load the window module the program carries,
// and a module that cannot be loaded is a message and exit status 1.
//
// What the dynamic loader loads is read from its own report (LD_DEBUG=files
// on stderr): one line per shared object, named as it was asked for.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
const std::vector<std::string> kRamp{"--interchange", kExamples + "interchange.txt", "--girders",
                                     kExamples + "interchange_girders.txt"};

// kelvarn under `env`, with the variables given set for it alone (no display,
// no platform unless given).
Outcome kelvarn_with(const Sandbox& sandbox, const std::vector<std::string>& variables,
                     const std::vector<std::string>& arguments) {
  std::vector<std::string> command = variables;
  command.push_back(KELVARN_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return sandbox.execute("/usr/bin/env", command, false);
}

bool loaded(const Outcome& run, const std::string& library) {
  return run.err.find("file=" + library) != std::string::npos;
}

std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST(WindowModule, HeadlessCommandsLoadNeitherQtGuiNorWidgets) {
  const Sandbox sandbox;
  const std::vector<std::vector<std::string>> commands{
      {"--version"},
      {"station", "--help"},
      {"help", "run"},
      {"station", "--mainline", kExamples + "mainline.jdx", "1000"},
      with({"run"}, with(kRamp, {"--svg", "plan.svg", "--quiet"})),
  };
  for (const auto& arguments : commands) {
    const Outcome run = kelvarn_with(sandbox, {"LD_DEBUG=files"}, arguments);
    EXPECT_EQ(run.status, 0) << arguments.front() << "\n" << run.err;
    EXPECT_TRUE(loaded(run, "libQt6Core.so")) << arguments.front() << ": no report of the loader\n" << run.err;
    EXPECT_FALSE(loaded(run, "libQt6Gui.so")) << arguments.front();
    EXPECT_FALSE(loaded(run, "libQt6Widgets.so")) << arguments.front();
  }
}

TEST(WindowModule, APngPictureLoadsTheModule) {
  const Sandbox sandbox;
  const Outcome run = kelvarn_with(sandbox, {"LD_DEBUG=files"}, with({"run"}, with(kRamp, {"--png", "plan.png"})));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(loaded(run, "/proc/self/fd/")) << run.err;
  EXPECT_TRUE(loaded(run, "libQt6Widgets.so"));
  EXPECT_TRUE(loaded(run, "libQt6Gui.so"));
  EXPECT_EQ(slurp(sandbox.home() / "plan.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// A libQt6Widgets.so.6 found first that is no library at all: the window and
// the picture say so and exit with 1; the headless commands never notice.
TEST(WindowModule, UnloadableWindowLibrariesAreAMessage) {
  const Sandbox sandbox;
  const fs::path libraries = sandbox.home() / "broken-qt";
  fs::create_directories(libraries);
  std::ofstream(libraries / "libQt6Widgets.so.6") << "not a library";
  const std::string path = "LD_LIBRARY_PATH=" + libraries.string();
  const std::string message =
      "kelvarn: cannot load the program's window module (the window and the PNG picture need the Qt Widgets "
      "and Qt Gui libraries): ";

  const Outcome picture = kelvarn_with(sandbox, {path}, with({"run"}, with(kRamp, {"--png", "plan.png"})));
  EXPECT_EQ(picture.status, 1);
  EXPECT_EQ(picture.err.rfind(message, 0), 0u) << picture.err;
  EXPECT_NE(picture.err.find("libQt6Widgets.so.6"), std::string::npos) << picture.err;
  EXPECT_FALSE(fs::exists(sandbox.home() / "plan.png"));

  const Outcome window = kelvarn_with(sandbox, {path, "QT_QPA_PLATFORM=offscreen"}, {});
  EXPECT_EQ(window.status, 1);
  EXPECT_EQ(window.err.rfind(message, 0), 0u) << window.err;

  const Outcome chinese = kelvarn_with(sandbox, {path, "QT_QPA_PLATFORM=offscreen"}, {"--lang", "zh"});
  EXPECT_EQ(chinese.status, 1);
  EXPECT_EQ(chinese.err.rfind("kelvarn：不能加载程序的窗口模块", 0), 0u) << chinese.err;

  EXPECT_EQ(kelvarn_with(sandbox, {path}, {"--version"}).status, 0);
}

// The program started for its window, on the offscreen platform: once the
// module has brought up the platform, the window runs until it is ended.
TEST(WindowModule, TheWindowOpensFromTheProgram) {
  const Sandbox sandbox;
  const std::string home = "HOME=" + sandbox.home().string();
  const std::string runtime = "XDG_RUNTIME_DIR=" + (sandbox.home() / "run").string();
  const fs::path err = sandbox.home() / "stderr";
  const pid_t child = fork();
  if (child == 0) {
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (e < 0 || dup2(e, 2) < 0) _exit(127);
    execl("/usr/bin/env", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen",
          home.c_str(), runtime.c_str(), KELVARN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  const fs::path maps = "/proc/" + std::to_string(child) + "/maps";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool platform = false;
  int status = 0;
  pid_t ended = 0;
  while (!platform && ended == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ended = waitpid(child, &status, WNOHANG);
    platform = ended == 0 && slurp(maps).find("libqoffscreen.so") != std::string::npos;
  }
  if (platform) {
    // Time for the window to be made and shown, and to fail if it would.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ended = waitpid(child, &status, WNOHANG);
  }
  EXPECT_TRUE(platform) << "the offscreen platform was never loaded";
  EXPECT_EQ(ended, 0) << "the program ended: status " << status << "\n" << slurp(err);
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
}

}  // namespace
