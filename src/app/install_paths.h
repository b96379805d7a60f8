// Where the program finds what it opens at run time, relative to its own
// folder and never through the source tree: installed (bin/kelvarn with
// share/kelvarn/... beside bin/, as cmake --install and the Debian package
// lay it out) or in the build tree (the build copies it beside the program).
#pragma once

#include <QString>

#include "app/messages.h"

namespace kelvarn::app {

// The folder of the help manual for a program in program_folder: the first
// of ../share/kelvarn/help (installed) and help/ (build tree) that holds the
// manual of `language` (help_file_name: kelvarn.html, kelvarn.en.html); the
// installed one when neither does, so that what fails to open names where
// the manual belongs.
QString help_folder(const QString& program_folder, Language language = Language::zh);

}  // namespace kelvarn::app
