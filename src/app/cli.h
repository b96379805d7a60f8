// The kelvarn command line: the headless commands (station, run, demo) and
// what the program says when it is started for its window.
//
// Exit status: 0 done; 1 the input could not be read or computed (the data
// format message and its detail on stderr), or the window cannot open; 2 a
// usage error (the message and the usage on stderr), or a command that is
// not part of this build.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace kelvarn::app {

struct WindowToolkit;

// Started without arguments: the window, when there is a display to show it
// on (DISPLAY or WAYLAND_DISPLAY set); returns its exit status.  Without a
// display, or when the program's window module cannot be loaded
// (window_toolkit.h), it says so on stderr and returns 1.
int open_window();

// The program's window module (window_toolkit.h), loaded; nothing,
// after saying on stderr why, when it cannot be loaded.
const WindowToolkit* loaded_window_toolkit();

// The toolkit's messages as the program passes them on to stderr: its
// warnings and errors, without its debug lines and without the remarks that
// concern no user (the platform plugin's, an unset XDG_RUNTIME_DIR).  Handed
// to qInstallMessageHandler for the headless commands.
void toolkit_messages(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Runs the command line; arguments[0] is the program, arguments[1] the
// command or a global option.  Needs a QCoreApplication.  Returns the exit
// status.
int run_command_line(const QStringList& arguments);

}  // namespace kelvarn::app
