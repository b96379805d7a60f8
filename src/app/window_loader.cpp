// The window module as the program loads it: the module's bytes, carried in
// the program's own file (window_module_bytes.cpp, generated at build time),
// are copied into an anonymous memory file, which the dynamic loader then
// opens by its /proc/self/fd name.  So the program stays one file, and no
// temporary file is left behind whatever happens.  The module's references to
// the program's own code resolve against the program, which exports its
// symbols for it.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "app/window_toolkit.h"

// Asks for an executable memory file outright (Linux 6.3 on), which a
// system that seals memory files against execution by default still gives.
#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char kelvarn_window_module_bytes[];
__attribute__((visibility("hidden"))) extern const unsigned char kelvarn_window_module_end[];
}

namespace kelvarn::app {

namespace {

std::string system_reason(const char* call, int error) {
  return std::string(call) + ": " + std::generic_category().message(error);
}

// The module's bytes in a memory file, closed on exec; its descriptor.
int module_file() {
  int fd = ::memfd_create("kelvarn-window", MFD_CLOEXEC | MFD_EXEC);
  // An older kernel knows no MFD_EXEC; its memory files are executable.
  if (fd < 0 && errno == EINVAL) fd = ::memfd_create("kelvarn-window", MFD_CLOEXEC);
  if (fd < 0) throw WindowModuleError(system_reason("memfd_create", errno));
  const unsigned char* next = kelvarn_window_module_bytes;
  while (next < kelvarn_window_module_end) {
    const ssize_t written = ::write(fd, next, static_cast<std::size_t>(kelvarn_window_module_end - next));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : EIO;
      ::close(fd);
      throw WindowModuleError(system_reason("write", error));
    }
    next += written;
  }
  return fd;
}

const WindowToolkit* load_toolkit() {
  const int fd = module_file();
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  // Every reference resolved now, so that a missing library or symbol is
  // reported here and not as a crash in the middle of the window.  The module
  // is never unloaded: Qt keeps pointers into it until the program ends.
  void* module = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The loader keeps its own mapping of the file.
  ::close(fd);
  if (module == nullptr) {
    const char* reason = ::dlerror();
    throw WindowModuleError(reason != nullptr ? reason : "dlopen: " + name);
  }
  using Entry = const WindowToolkit* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, "kelvarn_window_toolkit"));
  if (entry == nullptr) {
    const char* reason = ::dlerror();
    throw WindowModuleError(reason != nullptr ? reason : "dlsym: kelvarn_window_toolkit");
  }
  return entry();
}

}  // namespace

const WindowToolkit& window_toolkit() {
  // A failed load throws out of the initialisation, and the next call tries
  // again.
  static const WindowToolkit* const toolkit = load_toolkit();
  return *toolkit;
}

}  // namespace kelvarn::app
