// kelvarn: the window without arguments, a headless command otherwise.
//
// The global option --lang zh|en is taken out of the arguments first, before
// or after the command ("kelvarn --lang en" alone opens the window in
// English); it, KELVARN_LANG or the locale sets the interface language.
//
// The mode is chosen before any Qt application object exists: a command
// runs on a QCoreApplication and never needs a display, nor the libraries of
// Qt Gui and Qt Widgets, which the program loads only with its window module
// (window_toolkit.h).  A command that paints a PNG picture needs
// Qt's fonts, which only a QGuiApplication has; it loads that module too and
// gets one on the "offscreen" platform, which needs no display either.
//
// A Qt application object sets the C library's locale from the environment;
// the numeric part goes back to "C" at once, so that no number read or
// written (libxlsxwriter's cells, the JSON, the drawing) takes a decimal
// comma from the user's locale.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/commands.h"
#include "app/language.h"
#include "app/messages.h"
#include "app/window_toolkit.h"

namespace {

// A standard descriptor the program was started without is held by
// /dev/null, opened so that a write to it fails (EBADF) as a write to a
// closed descriptor does: no file the program opens later becomes its
// standard output or error by chance.
void hold_closed_standard_descriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

// An argument --png FILE or --png=FILE among the command's.
bool paints_png(int argc, char** argv) {
  for (int k = 1; k < argc; ++k)
    if (std::strcmp(argv[k], "--png") == 0 || std::strncmp(argv[k], "--png=", 6) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvarn::app;
  hold_closed_standard_descriptors();
  set_interface_language(environment_language([](const char* name) { return std::getenv(name); }));
  const LanguageOption chosen = take_language_option(std::vector<std::string>(argv, argv + argc));
  if (chosen.language) set_interface_language(*chosen.language);
  if (chosen.failed()) {
    std::cerr << (chosen.value_missing ? say(MessageId::cli_lang_missing)
                                       : say(MessageId::cli_lang_unknown, {*chosen.unknown}))
              << "\n\n"
              << say(MessageId::cli_usage);
    return kExitUsage;
  }
  // The arguments without --lang, as the C library hands them over.
  std::vector<std::string> kept = chosen.arguments;
  std::vector<char*> kept_argv;
  for (std::string& argument : kept) kept_argv.push_back(argument.data());
  kept_argv.push_back(nullptr);
  argc = static_cast<int>(kept.size());
  argv = kept_argv.data();
  if (argc < 2) return open_window();
  qInstallMessageHandler(kelvarn::app::toolkit_messages);
  if (paints_png(argc, argv)) {
    const WindowToolkit* toolkit = loaded_window_toolkit();
    if (toolkit == nullptr) return kExitFailed;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application(toolkit->gui_application(argc, argv));
    std::setlocale(LC_NUMERIC, "C");
    install_qt_translations(interface_language());
    return run_command_line(QCoreApplication::arguments());
  }
  QCoreApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_qt_translations(interface_language());
  return run_command_line(QCoreApplication::arguments());
}
