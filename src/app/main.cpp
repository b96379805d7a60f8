// kelvarn: the window without arguments, a headless command otherwise.
//
// The mode is chosen before any Qt application object exists: a command
// runs on a QCoreApplication and never needs a display.
#include <QCoreApplication>

#include "app/cli.h"

int main(int argc, char** argv) {
  if (argc < 2) return kelvarn::app::open_window();
  QCoreApplication application(argc, argv);
  return kelvarn::app::run_command_line(QCoreApplication::arguments());
}
