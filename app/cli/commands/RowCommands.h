// The commands that act on one subsystem's row of the console:
//   modora start   --account A --subsystem S --date D   ticks the row
//   modora cancel  --account A --subsystem S            unticks it
//   modora redate  --account A --subsystem S --date D   double-clicks it
// The date picker answers --date, an ISO date (YYYY-MM-DD; a text in any
// other form is wrong usage, exit 2); questions are answered by --yes or on the
// terminal. Exit 0 when the write committed (or, with --dry-run, was shown
// instead), 1 when refused, declined or failed. A committed change is told
// in one line on stdout (subsystem, name, period, date); a refusal says why on
// stderr. The older build (--older)
// writes without the database service: it has no dry run, and its write is
// judged by the row the list reads back.
#pragma once

#include "app/cli/commands/ConsoleCommand.h"

namespace modora::console {
class MemoryListView;
}

namespace modora::entry {
class MessageCatalogue;
}

namespace modora::app {

class TerminalPresenter;

class RowCommand : public ConsoleCommand {
 public:
  void addOptions(QCommandLineParser& parser) const override;

 protected:
  bool readOptions(const QCommandLineParser& parser) override;
  void prepare(HostEnvironment& env) override;
  int act(console::FrmSysStart& form, console::MemoryConsoleView& view, HostEnvironment& env) override;
  // Plays the user's action on `row`; false (after a message) when the row's
  // state does not allow it.
  virtual bool play(console::MemoryConsoleView& view, int row) = 0;
  virtual bool needsDate() const { return true; }
  // The host's text `key` (without its prefix) with `args`.
  QString text(const char* key, const QStringList& args) const;
  // Prints on stdout what the committed change did to `row`; `before` is the
  // row's RowState before the change.
  void sayDone(const console::MemoryListView& list, int row, const QString& before) const;
  void sayNotConfirmed() const;

  QString subsystem_;
  QString date_;
  bool dryRun_ = false;
  const entry::MessageCatalogue* catalogue_ = nullptr;  // the host's; set by prepare()
  TerminalPresenter* presenter_ = nullptr;              // owned by the host; set by prepare()
};

class StartCommand : public RowCommand {
 public:
  QString name() const override { return QStringLiteral("start"); }
  QString summary() const override { return QStringLiteral("Start a subsystem at the period containing --date."); }

 protected:
  bool play(console::MemoryConsoleView& view, int row) override;
};

class CancelCommand : public RowCommand {
 public:
  QString name() const override { return QStringLiteral("cancel"); }
  QString summary() const override { return QStringLiteral("Cancel the start of a subsystem."); }

 protected:
  bool play(console::MemoryConsoleView& view, int row) override;
  bool needsDate() const override { return false; }
};

class RedateCommand : public RowCommand {
 public:
  QString name() const override { return QStringLiteral("redate"); }
  QString summary() const override { return QStringLiteral("Move the start of a subsystem to the period containing --date."); }

 protected:
  bool play(console::MemoryConsoleView& view, int row) override;
};

}  // namespace modora::app
