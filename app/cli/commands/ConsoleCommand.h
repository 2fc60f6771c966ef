// The commands that open the console of one account set on the terminal and
// act in it as the user would: `list` reads it, `start` ticks a row, `cancel`
// unticks it, `redate` double-clicks it. They go through the entry class's
// SpeAccShow like the desktop does (login, administrator test, services).
#pragma once

#include "app/cli/Command.h"

namespace modora::console {
class FrmSysStart;
class MemoryConsoleView;
}  // namespace modora::console

namespace modora::app {

class HostEnvironment;

class ConsoleCommand : public Command {
 public:
  void addOptions(QCommandLineParser& parser) const override;
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;

 protected:
  // Checks this command's own options; false after a usage message.
  virtual bool readOptions(const QCommandLineParser& parser) = 0;
  // Prepares the host before the console opens (preset date, dry run).
  virtual void prepare(HostEnvironment&) {}
  // What the user does while the console is up; returns the exit status.
  virtual int act(console::FrmSysStart& form, console::MemoryConsoleView& view, HostEnvironment& env) = 0;
  void addSubsystemOption(QCommandLineParser& parser) const;
  void addDateOption(QCommandLineParser& parser) const;
  QString account_;
  bool yes_ = false;  // --yes
};

}  // namespace modora::app
