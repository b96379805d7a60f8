#include "app/cli.h"

#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <iostream>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/version_info.h"

namespace kelvarn::app {

namespace {

const char* usage() {
  return R"(Usage: kelvarn                 open the window (needs a display)
       kelvarn COMMAND [OPTIONS]
       kelvarn --help | --version
)";
}

const char* help() {
  return R"(
Kelvarn works out the layout of a highway bridge on its road alignment: pier
and abutment lines, girder ends, lengths and angles, and the edge-girder
cantilevers.  It writes a girder length table and an edge-girder cantilever
table (.xlsx) and the plan layout drawing (.dxf).  Without a command it opens
the window.

Commands (they need no display):
  station   the centre-line point and bearing at given stations of a main
            line or an interchange route, or the route's built element table
  locate    the station, offset and element of plane points on a route
  run       the whole computation from the input files: alignment, broken
            chains, girder data; a summary, the tables and the drawing
            (--out DIR), the result as JSON (--json FILE)
  demo      "run" on the bundled example bridges, the results into a folder

Options:
  -h, --help     this help; "kelvarn COMMAND --help" explains a command
  -V, --version  the version and the versions of the libraries it was
                 built with

Examples:
  kelvarn station --mainline examples/mainline.jdx 1000 1250.5
  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \
              --girders examples/mainline_girders.txt --out bridge/

X points north and Y east, in metres; bearings are printed in degrees,
clockwise from north; stations are continuous chainage in metres.
)";
}

bool display_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The command's own help, for "kelvarn --help COMMAND".
int command_help(const QString& command) {
  if (command == "station") {
    std::cout << station_usage() << station_help();
  } else if (command == "run") {
    std::cout << run_usage() << run_help();
  } else if (command == "demo") {
    std::cout << demo_usage() << demo_help();
  } else if (command == "locate") {
    std::cout << locate_usage() << locate_help();
  } else {
    std::cout << usage() << help();
  }
  return kExitDone;
}

int dispatch(const QString& command, const QStringList& arguments) {
  if (command == "station") return station_command(arguments);
  if (command == "demo") return demo_command(arguments);
  if (command == "run") return run_command(arguments);
  if (command == "locate") return locate_command(arguments);
  std::cerr << "kelvarn: unknown command \"" << command.toStdString() << "\"\n\n" << usage();
  return kExitUsage;
}

}  // namespace

int open_window() {
  if (!display_set("DISPLAY") && !display_set("WAYLAND_DISPLAY")) {
    std::cerr << "kelvarn: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the window "
                 "needs one.\n"
                 "kelvarn station, kelvarn run and kelvarn demo work without a display; see "
                 "\"kelvarn --help\".\n";
    return kExitFailed;
  }
  return run_main_window();
}

namespace {

// What a command printed on the standard output must have reached it: a
// full disk, /dev/full or a closed standard output fails the command.
int with_standard_output_checked(int status) {
  errno = 0;
  std::cout.flush();
  int error = errno;
  const bool flushed = std::fflush(stdout) == 0;
  if (error == 0 && !flushed) error = errno;
  if (flushed && !std::ferror(stdout) && std::cout.good()) return status;
  std::cerr << "kelvarn: cannot write to the standard output"
            << (error != 0 ? ": " + std::generic_category().message(error) : std::string()) << '\n';
  return status == kExitDone ? kExitFailed : status;
}

int command_line(const QStringList& arguments);

}  // namespace

int run_command_line(const QStringList& arguments) { return with_standard_output_checked(command_line(arguments)); }

namespace {

int command_line(const QStringList& arguments) {
  // Options up to the command are kelvarn's own; from the command on, every
  // argument belongs to the command.
  QCommandLineParser parser;
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
  const QCommandLineOption help_option(QStringList{"h", "help"}, "this help");
  const QCommandLineOption version_option(QStringList{"V", "version"}, "the version");
  parser.addOption(help_option);
  parser.addOption(version_option);
  if (!parser.parse(arguments)) {
    std::cerr << "kelvarn: " << parser.errorText().toStdString() << "\n\n" << usage();
    return kExitUsage;
  }
  const QStringList rest = parser.positionalArguments();
  if (parser.isSet(help_option)) return command_help(rest.value(0));
  if (parser.isSet(version_option)) {
    std::cout << version_report();
    return kExitDone;
  }
  if (rest.isEmpty()) {
    std::cerr << "kelvarn: no command given\n\n" << usage();
    return kExitUsage;
  }
  return dispatch(rest.first(), rest);
}

}  // namespace

}  // namespace kelvarn::app
