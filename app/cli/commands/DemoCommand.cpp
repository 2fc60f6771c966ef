#include "app/cli/commands/DemoCommand.h"

#include <modora/ado/Error.h>
#include <modora/store/DemoStore.h>
#include <modora/store/StoreSummary.h>

#include <QFileInfo>
#include <QTextStream>

namespace modora::app {

int DemoCommand::run(const QCommandLineParser&, const CommonOptions& common) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  try {
    if (!QFileInfo::exists(common.dataDir + QStringLiteral("/klsystem.db"))) {
      store::CreateDemoStore(common.dataDir);
      out << "Created the demo store in " << common.dataDir << "\n\n";
    } else {
      out << "The store in " << common.dataDir << ":\n\n";
    }
    out << store::StoreSummary(common.dataDir);
    return kExitDone;
  } catch (const ado::Error& e) {
    err << "modora demo: " << e.description() << '\n';
    return kExitRefused;
  }
}

}  // namespace modora::app
