#include "app/cli/commands/ConsoleCommand.h"

#include "app/services/HostEnvironment.h"
#include "app/terminal/TerminalWindowHost.h"

#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/entry/ISysStart.h>

#include <QTextStream>

namespace modora::app {

void ConsoleCommand::addOptions(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("account"), QStringLiteral("Code of the account set."), QStringLiteral("CODE")});
}

void ConsoleCommand::addSubsystemOption(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("subsystem"), QStringLiteral("Code of the subsystem (GL, AR, ...)."),
               QStringLiteral("CODE")});
}

void ConsoleCommand::addDateOption(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("date"), QStringLiteral("The date to pick, YYYY-MM-DD."), QStringLiteral("DATE")});
}

int ConsoleCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream err(stderr);
  account_ = p.value(QStringLiteral("account"));
  if (!p.isSet(QStringLiteral("account"))) {
    err << "modora " << name() << ": --account CODE is required\n";
    return kExitUsage;
  }
  if (!readOptions(p)) return kExitUsage;
  HostEnvironment env(common);
  prepare(env);
  int status = kExitRefused;
  TerminalWindowHost windows([&](console::FrmSysStart& form, console::MemoryConsoleView& view) {
    status = act(form, view, env);
  });
  entry::ISysStart sysStart(env.factory(), env.platform(), windows,
                            common.older ? entry::Build::Older : entry::Build::Keyed,
                            host::AppObject{env.platform().ComponentFolder(), QStringLiteral("Modora")});
  host::LoginRef login = env.login();
  QString account = account_;
  sysStart.SpeAccShow(login, account);
  return windows.consoleShown() ? status : kExitRefused;
}

}  // namespace modora::app
