// `modora init-demo`: creates the demo store in the data folder.
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class InitDemoCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("init-demo"); }
  QString summary() const override {
    return QStringLiteral("Create the demo store (never overwrites one).");
  }
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
  QString helpText(const QString& language) const override;
  QStringList commonOptionsUsed() const override { return {QStringLiteral("data")}; }
};

}  // namespace modora::app
