// SHA-256 of a byte string (FIPS 180-4), for the fingerprints of the input
// files a result was computed from.  Plain C++, no dependency.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvarn {

class Sha256 {
 public:
  Sha256();
  // Appends bytes to the message; any number of calls.
  void update(std::string_view bytes);
  // The digest of everything appended; the hash is spent afterwards.
  std::array<std::uint8_t, 32> digest();
  // The digest as 64 lower-case hexadecimal digits.
  std::string hex_digest();

 private:
  void block(const std::uint8_t* data);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // message length in bytes
};

// The hexadecimal SHA-256 of a byte string.
std::string sha256_hex(std::string_view bytes);

// The hexadecimal SHA-256 of a file's bytes, read in pieces; a Failure
// naming the file when it cannot be opened or read.
std::string sha256_file_hex(const std::filesystem::path& path);

}  // namespace kelvarn
