#include "app/cli/Commands.h"

namespace modora::app {

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> all;
  return all;
}

QString DefaultCommandName() { return QStringLiteral("console"); }

}  // namespace modora::app
