/*
 * Builds the command table that the command line searches by name and lists in its overview, and
 * names the command used when none is given.
 */
#include "app/cli/Commands.h"

#include "app/cli/commands/DemoCommand.h"
#include "app/cli/commands/GuiConsoleCommand.h"
#include "app/cli/commands/HistoryCommand.h"
#include "app/cli/commands/InitDemoCommand.h"
#include "app/cli/commands/ListCommand.h"
#include "app/cli/commands/RowCommands.h"
#include "app/cli/commands/SqlCommand.h"
#include "app/cli/commands/StartedCommand.h"
#include "app/desktop/ScreenshotsCommand.h"

namespace modora::app {

// Each call makes fresh instances, and `modora --help` lists them in this order. The name search
// in the caller keeps the last match, so two commands with one name would leave the earlier one
// unreachable.
std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> all;
  all.push_back(std::make_unique<GuiConsoleCommand>());
  all.push_back(std::make_unique<DemoCommand>());
  all.push_back(std::make_unique<InitDemoCommand>());
  all.push_back(std::make_unique<StartedCommand>());
  all.push_back(std::make_unique<HistoryCommand>());
  all.push_back(std::make_unique<ListCommand>());
  all.push_back(std::make_unique<StartCommand>());
  all.push_back(std::make_unique<CancelCommand>());
  all.push_back(std::make_unique<RedateCommand>());
  all.push_back(std::make_unique<SqlCommand>());
  all.push_back(std::make_unique<ScreenshotsCommand>());
  return all;
}

// `modora` alone opens the console, as the administration tool does.
QString DefaultCommandName() { return QStringLiteral("console"); }

}  // namespace modora::app
