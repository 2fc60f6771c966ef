// `modora list --account CODE [--json | --csv]`: the console's list on the terminal.
#pragma once

#include "app/cli/commands/ConsoleCommand.h"

namespace modora::app {

class ListCommand : public ConsoleCommand {
 public:
  QString name() const override { return QStringLiteral("list"); }
  QString summary() const override { return QStringLiteral("Show the subsystems of an account set and their starts."); }
  void addOptions(QCommandLineParser& parser) const override;

 protected:
  bool readOptions(const QCommandLineParser& parser) override;
  int act(console::FrmSysStart& form, console::MemoryConsoleView& view, HostEnvironment& env) override;

 private:
  bool json_ = false;
  bool csv_ = false;
};

}  // namespace modora::app
