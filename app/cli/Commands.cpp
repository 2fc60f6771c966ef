#include "app/cli/Commands.h"

#include "app/cli/commands/DemoCommand.h"
#include "app/cli/commands/HistoryCommand.h"
#include "app/cli/commands/InitDemoCommand.h"
#include "app/cli/commands/ListCommand.h"
#include "app/cli/commands/RowCommands.h"
#include "app/cli/commands/StartedCommand.h"

namespace modora::app {

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> all;
  all.push_back(std::make_unique<DemoCommand>());
  all.push_back(std::make_unique<InitDemoCommand>());
  all.push_back(std::make_unique<StartedCommand>());
  all.push_back(std::make_unique<HistoryCommand>());
  all.push_back(std::make_unique<ListCommand>());
  all.push_back(std::make_unique<StartCommand>());
  all.push_back(std::make_unique<CancelCommand>());
  all.push_back(std::make_unique<RedateCommand>());
  return all;
}

QString DefaultCommandName() { return QStringLiteral("demo"); }

}  // namespace modora::app
