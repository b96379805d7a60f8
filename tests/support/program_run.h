// Running the kelvarn program (or a checker script) as its users do: a
// private HOME with its runtime folder (mode 0700), no display, stdout and
// stderr captured, the exit status kept.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace kelvarn::testing {

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Sandbox {
 public:
  Sandbox() {
    std::string pattern = ::testing::TempDir() + "kelvarn-run-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    home_ = pattern;
    mkdir((home_ / "run").c_str(), 0700);
  }
  ~Sandbox() { std::filesystem::remove_all(home_); }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& home() const { return home_; }

  std::filesystem::path write_file(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = home_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs the program in the sandbox's folder, without DISPLAY and
  // WAYLAND_DISPLAY, with HOME and XDG_RUNTIME_DIR set to the sandbox.
  // Without `keep_platform`, QT_QPA_PLATFORM goes too (kelvarn honours it:
  // the test program's own offscreen platform would start its window).  With
  // `input`, the standard input reads that text; without, it is the test's
  // own.
  Outcome execute(const std::string& program, const std::vector<std::string>& arguments,
                  bool keep_platform = true, const std::optional<std::string>& input = std::nullopt) const {
    const std::filesystem::path out = home_ / "stdout", err = home_ / "stderr", in = home_ / "stdin";
    if (input) std::ofstream(in, std::ios::binary) << *input;
    std::vector<std::string> environment{"HOME=" + home_.string(),
                                         "XDG_RUNTIME_DIR=" + (home_ / "run").string()};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "HOME" && name != "XDG_RUNTIME_DIR" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" &&
          (keep_platform || name != "QT_QPA_PLATFORM")) {
        environment.push_back(entry);
      }
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    for (auto& e : environment) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(home_.c_str()) != 0) _exit(127);
      if (input) {
        const int i = open(in.c_str(), O_RDONLY);
        if (i < 0 || dup2(i, 0) < 0) _exit(127);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    Outcome run;
    int wait_status = 0;
    if (child > 0 && waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
      run.status = WEXITSTATUS(wait_status);
    }
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
  }

  Outcome kelvarn(const std::vector<std::string>& arguments) const { return execute(KELVARN_BINARY, arguments, false); }
  // The program with its standard input reading `input`.
  Outcome kelvarn(const std::vector<std::string>& arguments, const std::string& input) const {
    return execute(KELVARN_BINARY, arguments, false, input);
  }

 private:
  std::filesystem::path home_;
};

}  // namespace kelvarn::testing
