// One command of the command line. Each command is a class of its own that
// declares its options and runs with the parsed values.
#pragma once

#include "app/cli/Options.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace modora::app {

// Exit statuses of every command.
constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;  // refused, declined or failed; a message was shown
constexpr int kExitUsage = 2;

class Command {
 public:
  virtual ~Command() = default;
  virtual QString name() const = 0;
  virtual QString summary() const = 0;  // one line for `modora --help`
  // Options of this command besides the common ones.
  virtual void addOptions(QCommandLineParser&) const {}
  // Runs with the parsed options; returns an exit status.
  virtual int run(const QCommandLineParser& parser, const CommonOptions& common) = 0;
  // Extra lines for `modora NAME --help` (examples), in `language` ("zh_CN"
  // or "en") where the command has them in both.
  virtual QString helpText(const QString& /*language*/) const { return {}; }
  // True for a command that takes positional arguments (declared in
  // addOptions); the others refuse any.
  virtual bool takesArguments() const { return false; }
  // The common options this command uses, by long name, for its --help; the
  // others are still accepted but not listed. Empty (the default) = all.
  virtual QStringList commonOptionsUsed() const { return {}; }
};

}  // namespace modora::app
