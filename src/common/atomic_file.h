// Writing an output file whole or not at all.
#pragma once

#include <filesystem>
#include <string_view>

namespace kelvarn {

// Writes the text into a temporary file in the target's folder and renames it
// into place, so that a reader never sees half a file and a failure leaves
// any earlier file untouched.  A Failure naming the path when it cannot.
void write_file_atomically(const std::filesystem::path& path, std::string_view text);

}  // namespace kelvarn
