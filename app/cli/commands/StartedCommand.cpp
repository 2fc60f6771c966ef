/*
 * Lists the started subsystems of one account set for the `started` command. It checks the
 * options, then checks the account set through the environment. It then asks the entry class for
 * the codes, passing a window host that shows nothing, and prints the comma-separated text either
 * as it came or, with --json, as a JSON array.
 */
#include "app/cli/commands/StartedCommand.h"

#include "app/cli/AccountCheck.h"
#include "app/services/HostEnvironment.h"

#include <modora/entry/ISysStart.h>
#include <modora/entry/WindowHost.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace modora::app {
namespace {

// GetAllStartedSys opens no window.
class NoWindows : public entry::IWindowHost {
 public:
  void ShowConsole(console::FrmSysStart&) override {}
  void ShowPicker(picker::FrmSelAcc_id&) override {}
  void ShowExport(convert::frmExport&) override {}
};

}  // namespace

void StartedCommand::addOptions(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("account"), QStringLiteral("Code of the account set."),
               QStringLiteral("CODE")});
  p.addOption(
      {QStringLiteral("json"), QStringLiteral("Print a JSON array of the codes instead of text.")});
}

int StartedCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream err(stderr);
  if (!p.isSet(QStringLiteral("account"))) {
    err << "modora started: --account CODE is required\n";
    return kExitUsage;
  }
  // The older build is refused as a usage error before any environment is made.
  if (common.older) {
    err << "modora started: the older build cannot list started subsystems\n";
    return kExitUsage;
  }
  HostEnvironment env(common);
  // Any problem the check reports refuses the run, and the check's text is printed after the
  // command's prefix.
  if (const auto problem = AccountSetProblem(env, p.value(QStringLiteral("account")))) {
    err << "modora started: " << *problem << '\n';
    return kExitRefused;
  }
  NoWindows windows;
  entry::ISysStart sysStart(
      env.factory(), env.platform(), windows, entry::Build::Keyed,
      host::AppObject{env.platform().ComponentFolder(), QStringLiteral("Modora")});
  QString started;
  // A false result ends the run with kExitRefused, and nothing is printed on stdout.
  if (!sysStart.GetAllStartedSys(common.connectionText, p.value(QStringLiteral("account")),
                                 started))
    return kExitRefused;
  if (p.isSet(QStringLiteral("json"))) {
    // Empty parts are skipped, so an empty text gives [] and "AP,,GL" gives ["AP","GL"].
    QTextStream(stdout) << QJsonDocument(QJsonArray::fromStringList(
                                             started.split(QLatin1Char(','), Qt::SkipEmptyParts)))
                               .toJson(QJsonDocument::Compact)
                        << '\n';
    return kExitDone;
  }
  // Without --json the text is printed as it was returned, which is an empty line when no
  // subsystem is started.
  QTextStream(stdout) << started << '\n';
  return kExitDone;
}

}  // namespace modora::app
