/*
 * Builds the demo store for `modora init-demo` in the --data folder and prints a summary read back
 * from that folder. Store errors give the refused exit, and a connection option gives the usage
 * exit.
 */
#include "app/cli/commands/InitDemoCommand.h"

#include <modora/ado/Error.h>
#include <modora/store/DemoStore.h>
#include <modora/store/StoreSummary.h>

#include <QTextStream>

namespace modora::app {

QString InitDemoCommand::helpText(const QString& /*language*/) const {
  return QStringLiteral(
      "Creates the demo store in --data (default %1): account set 001 (enterprise\n"
      "edition, 2005 and 2006), 002 (group edition) and 003 (inventory only, for the\n"
      "older build's conversion). An existing store is never overwritten. For SQL\n"
      "Server, run the scripts in schema/mssql/ instead.")
      .arg(DefaultDataDir());
}

int InitDemoCommand::run(const QCommandLineParser&, const CommonOptions& common) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  // This command only writes an embedded store, so any given connection is wrong usage rather than
  // something to ignore.
  if (common.connGiven) {
    err << "modora init-demo: creates an embedded store in --data; for SQL Server run the scripts in schema/mssql/\n";
    return kExitUsage;
  }
  try {
    store::CreateDemoStore(common.dataDir);
    // The summary is read from the folder that was just created, so it reflects what was actually
    // written.
    out << "Created the demo store in " << common.dataDir << "\n\n" << store::StoreSummary(common.dataDir);
    return kExitDone;
  } catch (const ado::Error& e) {
    err << "modora init-demo: " << e.description() << '\n';
    return kExitRefused;
  }
}

}  // namespace modora::app
