// `modora console [--account CODE]`: the console window on the desktop, as the
// suite's administration tool opens it. With --account the console of that
// account set opens (SpeAccShow); without it the account-set picker opens
// first (Show), and the picker opens the console of the chosen set.
//
// Without a display to show a window on, it says so on standard error and
// prints instead what the window would have shown — the list of the account
// set (or of the account sets) — and the commands that do the console's work
// on a terminal.
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class GuiConsoleCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("console"); }
  QString summary() const override {
    return QStringLiteral(
        "Open the console window (the account-set picker first, without --account).");
  }
  void addOptions(QCommandLineParser& parser) const override;
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
  QString helpText(const QString& language) const override;
};

// What `console` does, for the commands that open the console too (`demo`):
// `command` names the command in messages; an empty `account` opens the
// picker; `year` is the older build's account year (empty: the latest).
int OpenConsole(const QString& command, const CommonOptions& common, const QString& account,
                const QString& year);

}  // namespace modora::app
