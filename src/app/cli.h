// The kelvarn command line: the headless commands (station, run, demo) and
// what the program says when it is started for its window.
//
// Exit status: 0 done; 1 the input could not be read or computed (the data
// format message and its detail on stderr), or the window cannot open; 2 a
// usage error (the message and the usage on stderr), or a command that is
// not part of this build.
#pragma once

#include <QStringList>

namespace kelvarn::app {

// Started without arguments: the window, when there is a display to show it
// on (DISPLAY or WAYLAND_DISPLAY set); returns its exit status.  Without a
// display it says so on stderr and returns 1.
int open_window();

// Runs the command line; arguments[0] is the program, arguments[1] the
// command or a global option.  Needs a QCoreApplication.  Returns the exit
// status.
int run_command_line(const QStringList& arguments);

}  // namespace kelvarn::app
