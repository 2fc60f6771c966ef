/*
 * Runs `modora demo`. When no --conn is given and the data folder holds no klsystem.db, it creates
 * the demo store there and says so on stdout, flushed before the console's own output. It then
 * hands over to OpenConsole with account set 001, or the one --account names. A store that cannot
 * be created ends with the driver's description and exit 1.
 */
#include "app/cli/commands/DemoCommand.h"

#include "app/cli/commands/GuiConsoleCommand.h"

#include <modora/ado/Error.h>
#include <modora/store/DemoStore.h>

#include <QFileInfo>
#include <QTextStream>

namespace modora::app {
namespace {

const QString kDemoAccount = QStringLiteral("001");

}  // namespace

void DemoCommand::addOptions(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("account"),
               QStringLiteral("Code of the account set to open (default 001)."),
               QStringLiteral("CODE")});
}

QString DemoCommand::helpText(const QString& /*language*/) const {
  return QStringLiteral(
      "The demo store has account sets 001 (enterprise edition; general ledger\n"
      "started and holding data, fixed assets started), 002 (group edition) and\n"
      "003 (inventory accounting only). `modora init-demo --help` tells more.");
}

int DemoCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  // With --conn the data folder is not used, so nothing is created. An existing klsystem.db is
  // left as it is.
  if (!common.connGiven && !QFileInfo::exists(common.dataDir + QStringLiteral("/klsystem.db"))) {
    try {
      store::CreateDemoStore(common.dataDir);
      out << "Created the demo store in " << common.dataDir << "\n";
      out.flush();
    } catch (const ado::Error& e) {
      err << "modora demo: " << e.description() << '\n';
      return kExitRefused;
    }
  }
  const QString account =
      p.isSet(QStringLiteral("account")) ? p.value(QStringLiteral("account")) : kDemoAccount;
  return OpenConsole(name(), common, account, QString());
}

}  // namespace modora::app
