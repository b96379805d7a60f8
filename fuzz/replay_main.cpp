// Replays fuzz inputs through a target's entry function, without libFuzzer:
// the test build compiles each target with this main, so that every corpus
// file and every input that ever broke the program runs on each build, under
// any compiler, with or without the sanitizers.
//
//   fuzz_replay_<target> [--max-seconds=S] FILE-OR-FOLDER...
//
// Folders are read recursively, their files in name order.  A finding ends
// the run as it does under the fuzzer (an abort or a sanitizer report); an
// input that takes longer than S seconds (default 1) fails the replay too.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> input_files(const std::vector<std::string>& arguments) {
  std::vector<fs::path> files;
  for (const std::string& argument : arguments) {
    if (fs::is_directory(argument)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::recursive_directory_iterator(argument))
        if (entry.is_regular_file()) found.push_back(entry.path());
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(argument)) {
      files.emplace_back(argument);
    } else {
      std::fprintf(stderr, "no such input: %s\n", argument.c_str());
      std::exit(2);
    }
  }
  return files;
}

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  double max_seconds = 1;
  std::vector<std::string> arguments;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    if (argument.rfind("--max-seconds=", 0) == 0)
      max_seconds = std::atof(argument.c_str() + 14);
    else
      arguments.push_back(argument);
  }
  const std::vector<fs::path> files = input_files(arguments);
  if (files.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 2;
  }
  int slow = 0;
  double slowest = 0;
  fs::path slowest_file;
  for (const fs::path& file : files) {
    const std::string bytes = bytes_of(file);
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > slowest) slowest = seconds, slowest_file = file;
    if (seconds > max_seconds) {
      std::fprintf(stderr, "too slow: %s took %.3f s (limit %.3f s)\n", file.c_str(), seconds, max_seconds);
      ++slow;
    }
  }
  std::printf("replayed %zu inputs; slowest %.3f s (%s)\n", files.size(), slowest, slowest_file.c_str());
  return slow == 0 ? 0 : 1;
}
