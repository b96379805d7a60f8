#include "app/cli.h"

namespace kelvarn::app {

int run_command_line(int, char**) { return 0; }

}  // namespace kelvarn::app
