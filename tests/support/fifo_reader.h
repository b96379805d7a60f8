// Reads a FIFO to its end on a thread of its own, as a program at the other
// end of a pipe would, so that a test can hand the FIFO to an output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace kelvarn::testing {

// A reader of the FIFO that still waits for a writer opens with an empty
// one; nothing happens when none waits.
inline void release_fifo(const std::filesystem::path& fifo) {
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& fifo) : fifo_(fifo) {
    thread_ = std::thread([this] {
      std::ifstream in(fifo_, std::ios::binary);
      text_.assign(std::istreambuf_iterator<char>(in), {});
    });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() {
    if (thread_.joinable()) text();
  }

  // What came through; a reader still waiting for a writer (a failed output
  // never opened the FIFO) is released with an empty one.
  std::string text() {
    release_fifo(fifo_);
    thread_.join();
    return text_;
  }

 private:
  std::filesystem::path fifo_;
  std::thread thread_;
  std::string text_;
};

}  // namespace kelvarn::testing
