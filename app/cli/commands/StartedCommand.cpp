#include "app/cli/commands/StartedCommand.h"

#include "app/services/HostEnvironment.h"

#include <modora/entry/ISysStart.h>
#include <modora/entry/WindowHost.h>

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
  p.addOption({QStringLiteral("account"), QStringLiteral("Code of the account set."), QStringLiteral("CODE")});
}

int StartedCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream err(stderr);
  if (!p.isSet(QStringLiteral("account"))) {
    err << "modora started: --account CODE is required\n";
    return kExitUsage;
  }
  if (common.older) {
    err << "modora started: the older build cannot list started subsystems\n";
    return kExitUsage;
  }
  HostEnvironment env(common);
  NoWindows windows;
  entry::ISysStart sysStart(env.factory(), env.platform(), windows, entry::Build::Keyed,
                            host::AppObject{env.platform().ComponentFolder(), QStringLiteral("Modora")});
  QString started;
  if (!sysStart.GetAllStartedSys(common.connectionText, p.value(QStringLiteral("account")), started))
    return kExitRefused;
  QTextStream(stdout) << started << '\n';
  return kExitDone;
}

}  // namespace modora::app
