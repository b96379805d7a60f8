// The whole run of the 200-span viaduct as its users time it: the kelvarn
// program started afresh for every iteration (loading, reading, layout,
// writing), with the JSON result only at step 0.1 and with every output
// (both workbooks, the drawing, the JSON) at step 0.5, on 1, 2 and the
// default number of threads (the cores of the affinity set).  The inputs are
// those of bench/make_viaduct.py, written into a temporary folder.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path& viaduct() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "kelvarn-viaduct-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::string command = std::string(KELVARN_PYTHON) + " " + KELVARN_SOURCE_DIR "/bench/make_viaduct.py " + pattern;
    if (std::system(command.c_str()) != 0) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

int run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = KELVARN_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> copy = arguments;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// range(0): 1 for every output at step 0.5, 0 for the JSON only at step 0.1;
// range(1): the thread count, 0 for the default.
void viaduct_run(benchmark::State& state) {
  const fs::path& in = viaduct();
  const fs::path out = in / "out";
  std::vector<std::string> arguments{"run", "--mainline", (in / "viaduct.jdx").string(), "--girders",
                                     (in / "viaduct_girders.txt").string(), "--json", (in / "r.json").string()};
  if (state.range(0) == 1) arguments.insert(arguments.end(), {"--step", "0.5", "--out", out.string()});
  if (state.range(1) > 0) arguments.insert(arguments.end(), {"--jobs", std::to_string(state.range(1))});
  for (auto _ : state)
    if (run(arguments) != 0) state.SkipWithError("kelvarn run failed");
}
BENCHMARK(viaduct_run)
    ->ArgNames({"outputs", "jobs"})
    ->ArgsProduct({{0, 1}, {1, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void version(benchmark::State& state) {
  for (auto _ : state)
    if (run({"--version"}) != 0) state.SkipWithError("kelvarn --version failed");
}
BENCHMARK(version)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
