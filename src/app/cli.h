// The headless commands of kelvarn: station (and later run, demo).
#pragma once

namespace kelvarn::app {

// Runs a subcommand; argv[1] is its name.  Returns the exit status.
int run_command_line(int argc, char** argv);

}  // namespace kelvarn::app
