#include "app/cli.h"

#include <QCommandLineParser>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>
#include <system_error>
#include <iostream>

#include "app/commands.h"
#include "app/messages.h"
#include "app/version_info.h"
#include "app/window_toolkit.h"

namespace kelvarn::app {

namespace {

std::string usage() { return say(MessageId::cli_usage); }

std::string help() { return say(MessageId::cli_help); }

bool display_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

constexpr const char* kCommands[] = {"station", "locate", "run", "demo", "diff", "help"};

// The edit distance of two names (insertions, deletions, substitutions and
// swaps of neighbours each count 1), for the did-you-mean of a mistyped
// command: statoin is one swap from station.
int edit_distance(const QString& a, const QString& b) {
  const qsizetype n = a.size(), m = b.size();
  std::vector<std::vector<int>> d(static_cast<std::size_t>(n + 1), std::vector<int>(static_cast<std::size_t>(m + 1)));
  for (qsizetype i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (qsizetype j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (qsizetype i = 1; i <= n; ++i)
    for (qsizetype j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

// The command nearest to a mistyped one, when it is near enough to be meant
// (at most two edits, and fewer than the name's own length).
std::optional<QString> nearest_command(const QString& typed) {
  std::optional<QString> best;
  int best_distance = 3;
  for (const char* command : kCommands) {
    const int distance = edit_distance(typed.toLower(), QString::fromLatin1(command));
    if (distance < best_distance && distance < typed.size()) {
      best_distance = distance;
      best = QString::fromLatin1(command);
    }
  }
  return best;
}

int unknown_command(const QString& command) {
  std::cerr << say(MessageId::cli_unknown_command, {command.toStdString()});
  if (const std::optional<QString> nearest = nearest_command(command))
    std::cerr << say(MessageId::cli_did_you_mean, {nearest->toStdString()});
  std::cerr << "\n\n" << usage() << say(MessageId::cli_help_more) << '\n';
  return kExitUsage;
}

// The command's own help, for "kelvarn help COMMAND" and "kelvarn --help
// COMMAND"; the program's help without a command.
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
  } else if (command.isEmpty() || command == "help") {
    std::cout << usage() << help();
  } else {
    return unknown_command(command);
  }
  return kExitDone;
}

int dispatch(const QString& command, const QStringList& arguments) {
  if (command == "station") return station_command(arguments);
  if (command == "demo") return demo_command(arguments);
  if (command == "run") return run_command(arguments);
  if (command == "diff") return diff_command(arguments);
  if (command == "locate") return locate_command(arguments);
  if (command == "help") {
    if (arguments.size() > 2) {
      std::cerr << say(MessageId::cli_help_one_command, {arguments.mid(1).join(' ').toStdString()}) << "\n\n"
                << usage();
      return kExitUsage;
    }
    return command_help(arguments.value(1));
  }
  return unknown_command(command);
}

}  // namespace

namespace {

// While the window starts: a display that is named but cannot be reached (a
// stale DISPLAY) makes Qt give up with a fatal message and an abort; the
// program says "no display" plainly and ends with status 1 instead.  Qt's
// own lines about the platform plugin are not repeated.
void window_start_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool platform = context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa");
  if (type == QtFatalMsg || (platform && message.contains("could not connect to display"))) {
    if (type != QtFatalMsg) return;  // the fatal message follows
    const char* display = std::getenv("DISPLAY");
    std::cerr << (display != nullptr && *display != '\0' ? say(MessageId::cli_display_unreachable_named, {display})
                                                        : say(MessageId::cli_display_unreachable))
              << '\n'
              << say(MessageId::cli_no_display_hint) << '\n';
    std::cerr.flush();
    std::_Exit(kExitFailed);
  }
  if (message.contains("Qt platform plugin")) return;
  toolkit_messages(type, context, message);
}

}  // namespace

void toolkit_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // Remarks of the platform and of the runtime folder (XDG_RUNTIME_DIR unset
  // when a PNG is painted offscreen) are no concern of the user's.
  const bool platform = context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa");
  if (type == QtWarningMsg && (platform || message.contains("XDG_RUNTIME_DIR"))) return;
  std::cerr << message.toStdString() << '\n';
  if (type == QtFatalMsg) std::cerr.flush();
}

const WindowToolkit* loaded_window_toolkit() {
  try {
    return &window_toolkit();
  } catch (const WindowModuleError& failure) {
    std::cerr << say(MessageId::window_module_failed, {failure.detail()}) << '\n';
    return nullptr;
  }
}

int open_window() {
  // A platform chosen by QT_QPA_PLATFORM (offscreen, vnc, ...) needs no
  // display of its own; Qt is asked for it as it is.
  if (!display_set("QT_QPA_PLATFORM") && !display_set("DISPLAY") && !display_set("WAYLAND_DISPLAY")) {
    std::cerr << say(MessageId::cli_no_display) << '\n';
    return kExitFailed;
  }
  // The window's libraries are loaded only now, with the window's code.
  const WindowToolkit* toolkit = loaded_window_toolkit();
  if (toolkit == nullptr) return kExitFailed;
  const QtMessageHandler previous = qInstallMessageHandler(window_start_messages);
  (void)previous;
  return toolkit->run_window();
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
    std::cerr << say(MessageId::cli_error, {usage_style(parser.errorText()).toStdString()}) << "\n\n" << usage();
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
