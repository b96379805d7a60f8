// The toolkit linked into the program that holds it (the test programs):
// nothing to load.
#include "app/window_toolkit.h"

namespace kelvarn::app {

const WindowToolkit& window_toolkit() { return *kelvarn_window_toolkit(); }

}  // namespace kelvarn::app
