// `modora demo`: the main job for a new user — creates the demo store when the
// data folder has none, then shows it.
#pragma once

#include "app/cli/Command.h"

namespace modora::app {

class DemoCommand : public Command {
 public:
  QString name() const override { return QStringLiteral("demo"); }
  QString summary() const override { return QStringLiteral("Create the demo store if there is none, and show it."); }
  int run(const QCommandLineParser& parser, const CommonOptions& common) override;
};

}  // namespace modora::app
