// `modora demo`: the first thing a new user runs — creates the demo store when
// the data folder has none, then opens the console of its account set 001
// (or of --account), as `modora console` does: a window on a desktop, the
// list and the commands to try on a terminal without a display.
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class DemoCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("demo"); }
  QString summary() const override {
    return QStringLiteral("Create the demo store if there is none, and open its console.");
  }
  void addOptions(QCommandLineParser& parser) const override;
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
  QString helpText(const QString& language) const override;
};

}  // namespace modora::app
