#include "app/cli/Commands.h"

#include "app/cli/commands/DemoCommand.h"
#include "app/cli/commands/InitDemoCommand.h"

namespace modora::app {

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> all;
  all.push_back(std::make_unique<DemoCommand>());
  all.push_back(std::make_unique<InitDemoCommand>());
  return all;
}

QString DefaultCommandName() { return QStringLiteral("demo"); }

}  // namespace modora::app
