// The English translation of the message catalogue (messages.h): the .qm
// file lrelease compiles from translations/kelvarn_en.ts, compiled into the
// program as bytes by the build (cmake/embed_bytes.cmake), so that the
// program speaks English wherever it is and without any file beside it.
#pragma once

#include <span>

namespace kelvarn::app {

std::span<const unsigned char> english_catalogue();

}  // namespace kelvarn::app
