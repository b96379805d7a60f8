// kelvarn: the window without arguments, a headless command otherwise.
//
// The mode is chosen before any Qt application object exists: a command
// runs on a QCoreApplication and never needs a display.  A command that
// paints a PNG picture needs Qt's fonts, which only a QGuiApplication has;
// it gets one on the "offscreen" platform, which needs no display either.
//
// A Qt application object sets the C library's locale from the environment;
// the numeric part goes back to "C" at once, so that no number read or
// written (libxlsxwriter's cells, the JSON, the drawing) takes a decimal
// comma from the user's locale.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "app/cli.h"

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
  hold_closed_standard_descriptors();
  if (argc < 2) return kelvarn::app::open_window();
  qInstallMessageHandler(kelvarn::app::toolkit_messages);
  if (paints_png(argc, argv)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return kelvarn::app::run_command_line(QCoreApplication::arguments());
  }
  QCoreApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  return kelvarn::app::run_command_line(QCoreApplication::arguments());
}
