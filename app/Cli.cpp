#include "app/Cli.h"

namespace modora::app {

int RunCli(int, char**) { return 0; }

}  // namespace modora::app
