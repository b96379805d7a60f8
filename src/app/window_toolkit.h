// What only Qt Gui and Qt Widgets can do for the program: the window, the
// QGuiApplication a PNG picture needs, and the painting of that picture.
//
// The headless commands start with Qt Core alone: loading and relocating
// the window's libraries (Widgets, Gui and theirs: GL, fonts, shaping,
// input) costs more than most commands take.  The program therefore carries
// the code that needs them as a loadable module inside its own file
// (window_loader.cpp) and loads it on the first call of window_toolkit();
// the module's code calls back into the program's own (the catalogue, the
// interface language, Initialize, the writers), of which there is one copy.
// The test programs link the same code in directly (window_linked.cpp).
#pragma once

#include <string>

#include "common/failure.h"
#include "output/cad/cad.h"

class QCoreApplication;

namespace kelvarn::app {

struct WindowToolkit {
  // The main window on a QApplication of its own, until it is closed; its
  // exit status.
  int (*run_window)();
  // A QGuiApplication on the arguments (which must outlive it), as a
  // QCoreApplication owned by the caller.
  QCoreApplication* (*gui_application)(int& argc, char** argv);
  // The plan picture `pixel_width` pixels wide, encoded as PNG; `shown`
  // names the target in a Failure (cad::png_bytes).
  std::string (*png_bytes)(const cad::Drawing& drawing, const std::string& shown, int pixel_width);
};

// The program's window module could not be loaded: its libraries are
// missing or refused, or the system refused the file it is loaded from.
// The detail is the system's or the dynamic loader's own reason.
class WindowModuleError : public Failure {
 public:
  using Failure::Failure;
};

// The toolkit, loaded on the first call; a WindowModuleError when it cannot
// be.  Later calls return the same toolkit at once.
const WindowToolkit& window_toolkit();

}  // namespace kelvarn::app

// The module's one entry point, looked up by name.
extern "C" const kelvarn::app::WindowToolkit* kelvarn_window_toolkit();
