// `modora started --account CODE`: which subsystems of an account set are
// started, without any window ("AP,AR,GL", or an empty line; with --json a
// JSON array of the codes).
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class StartedCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("started"); }
  QString summary() const override { return QStringLiteral("List the started subsystems of an account set."); }
  void addOptions(QCommandLineParser& parser) const override;
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
};

}  // namespace modora::app
