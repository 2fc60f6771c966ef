// The command line of the standalone host: `modora COMMAND [OPTIONS]`.
#pragma once

namespace modora::app {

// Runs one command; returns the process exit status (0 done, 1 refused or
// failed, 2 wrong usage).
int RunCli(int argc, char** argv);

}  // namespace modora::app
