#include "app/cli.h"

#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <iostream>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/version_info.h"

namespace kelvarn::app {

namespace {

std::string usage() { return say(MessageId::cli_usage); }

std::string help() { return say(MessageId::cli_help); }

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
  } else if (command == "diff") {
    std::cout << diff_usage() << diff_help();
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
  if (command == "diff") return diff_command(arguments);
  if (command == "locate") return locate_command(arguments);
  std::cerr << say(MessageId::cli_unknown_command, {command.toStdString()}) << "\n\n" << usage();
  return kExitUsage;
}

}  // namespace

int open_window() {
  if (!display_set("DISPLAY") && !display_set("WAYLAND_DISPLAY")) {
    std::cerr << say(MessageId::cli_no_display) << '\n';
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
  std::cerr << say(MessageId::cli_stdout_failed,
                   {error != 0 ? ": " + std::generic_category().message(error) : std::string()})
            << '\n';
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
    std::cerr << say(MessageId::cli_no_command) << "\n\n" << usage();
    return kExitUsage;
  }
  return dispatch(rest.first(), rest);
}

}  // namespace

}  // namespace kelvarn::app
