// The program's version and the versions of the libraries it was built
// with, as "kelvarn --version" prints them and the About window shows them.
#pragma once

#include <string>

#include "app/version.h"

namespace kelvarn::app {

inline constexpr const char* kVersion = KELVARN_VERSION;

// "kelvarn 2.0" and one line per library: Qt (with the version it runs on
// when that differs), libxlsxwriter, and pugixml when the program links it.
std::string version_report();

}  // namespace kelvarn::app
