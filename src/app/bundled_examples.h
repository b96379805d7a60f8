// The example input files, compiled into the program (the build generates
// their source from examples/), so that "kelvarn demo" runs wherever the
// program is and without any file beside it.
#pragma once

#include <span>
#include <string_view>

namespace kelvarn::app {

struct BundledFile {
  std::string_view name;  // the file's name in examples/
  std::string_view text;  // its bytes, exactly
};

std::span<const BundledFile> bundled_examples();

// The bundled file of that name; an empty text when there is none.
std::string_view bundled_example(std::string_view name);

}  // namespace kelvarn::app
