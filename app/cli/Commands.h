// The list of commands.
#pragma once

#include "app/cli/Command.h"

#include <memory>
#include <vector>

namespace modora::app {

std::vector<std::unique_ptr<Command>> AllCommands();
// The command `modora` runs without one.
QString DefaultCommandName();

}  // namespace modora::app
