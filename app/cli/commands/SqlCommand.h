// `modora sql [TEXT | --file FILE] [--database NAME] [--json | --csv]`: runs
// T-SQL on the store of --data or --conn and prints every result: the embedded
// store translates the text, SQL Server receives it as written. It is how an
// administrator checks a connection ("select @@version") and looks into or
// repairs a store.
//
// TEXT is one batch; a --file (- for standard input, UTF-8) may hold several,
// apart by lines that hold only GO; they run in order and the first that fails
// ends the run, named with its number and line. --database makes NAME the
// current database first.
//
// The statements change data directly, without the console's rules: only an
// administrator may run them (HostLogin::MayAdminister), and nothing is asked.
//
// Exit 0 when every statement succeeded; 1 when one failed (the results before
// it are printed, then "error NATIVE: TEXT" on stderr), the store cannot be
// opened or the login is no administrator; 2 for a usage error (no text, both
// TEXT and --file, a file that cannot be read or is not UTF-8, --json with
// --csv).
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class SqlCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("sql"); }
  QString summary() const override {
    return QStringLiteral("Run T-SQL on the store and print its results (administrators only).");
  }
  void addOptions(QCommandLineParser& parser) const override;
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
  QString helpText(const QString& language) const override;
  bool takesArguments() const override { return true; }
};

}  // namespace modora::app
