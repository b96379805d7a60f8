// What every fuzz target shares: the bytes as an input file, the examples
// the targets lay their input on, and the one rule they check.
//
// The rule: reading and computing may fail, but only as a typed
// kelvarn::Failure that says what went wrong (a detail, and for a check its
// problem code).  Anything else (another exception, a crash, a sanitizer
// report, a non-finite number handed out as a result) ends the run and is a
// finding.  The targets are plain C++: libFuzzer calls them in the fuzz
// build, replay_main.cpp feeds them the corpus files in the test build.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "common/text_input.h"

namespace kelvarn::fuzz {

// Ends the run as a finding, naming what broke the rule.
[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

// The fuzz input as the decoded text of an input file.
inline TextFile as_file(const std::uint8_t* data, std::size_t size, const char* name) {
  return decode_text(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

// A failure must say what is wrong.
inline void check_failure(const Failure& failure) {
  if (failure.detail().empty()) finding("a failure without its detail");
  if (const auto* check = dynamic_cast<const CheckFailed*>(&failure)) {
    if (check->problem() == Problem::none) finding("a check without its problem code");
  }
}

// A number the program hands out as a result must be finite.
inline void check_finite(double value, const char* what) {
  if (!std::isfinite(value)) finding(std::string("non-finite ") + what);
}

// Runs one stage; a typed failure is an accepted outcome (false), every
// other exception escapes to the fuzzer as a finding.
template <class Stage>
bool typed(Stage&& stage) {
  try {
    stage();
    return true;
  } catch (const Failure& failure) {
    check_failure(failure);
    return false;
  }
}

// An example input file of the source tree, read once per process.
inline std::string example_bytes(const char* name) {
  const std::string path = std::string(KELVARN_SOURCE_DIR) + "/examples/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) finding("the example " + path + " cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline TextFile example_file(const char* name) { return decode_text(name, example_bytes(name)); }

}  // namespace kelvarn::fuzz
