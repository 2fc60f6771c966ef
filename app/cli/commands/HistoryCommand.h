// `modora history --account CODE [--since DATE] [--json | --csv]`: the audit
// trail of an account set, newest first.
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class HistoryCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("history"); }
  QString summary() const override {
    return QStringLiteral("Show the audit trail of an account set, newest first.");
  }
  void addOptions(QCommandLineParser& parser) const override;
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
  QString helpText(const QString& language) const override;
};

}  // namespace modora::app
