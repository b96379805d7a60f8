// The window module's entry: its toolkit of the window, the QGuiApplication
// and the PNG painter, handed to the program by kelvarn_window_toolkit().
#include <QGuiApplication>

#include "app/main_window.h"
#include "app/window_toolkit.h"
#include "output/cad/plan_painter.h"

namespace {

QCoreApplication* gui_application(int& argc, char** argv) { return new QGuiApplication(argc, argv); }

const kelvarn::app::WindowToolkit kToolkit{
    kelvarn::app::run_main_window,
    gui_application,
    [](const kelvarn::cad::Drawing& drawing, const std::string& shown, int pixel_width) {
      return kelvarn::cad::png_bytes(drawing, shown, pixel_width);
    },
};

}  // namespace

extern "C" const kelvarn::app::WindowToolkit* kelvarn_window_toolkit() { return &kToolkit; }
