#include "app/cli/commands/HistoryCommand.h"

#include "app/services/HostEnvironment.h"

#include <modora/ado/Error.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace modora::app {

void HistoryCommand::addOptions(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("account"), QStringLiteral("Code of the account set."), QStringLiteral("CODE")});
  p.addOption({QStringLiteral("json"), QStringLiteral("Print a JSON array instead of text.")});
}

int HistoryCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (!p.isSet(QStringLiteral("account"))) {
    err << "modora history: --account CODE is required\n";
    return kExitUsage;
  }
  HostEnvironment env(common);
  std::vector<AuditEntry> entries;
  try {
    entries = env.history(p.value(QStringLiteral("account")));
  } catch (const ado::Error& e) {
    err << "modora history: " << e.description() << '\n';
    return kExitRefused;
  }
  if (p.isSet(QStringLiteral("json"))) {
    QJsonArray array;
    for (const AuditEntry& e : entries)
      array.append(QJsonObject{{"time", e.time.toString(Qt::ISODate)}, {"user", e.user},
                               {"workstation", e.workstation}, {"account", e.account},
                               {"subsystem", e.subsystem}, {"action", e.action}, {"period", e.period}});
    out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return kExitDone;
  }
  if (entries.empty()) {
    out << "No changes recorded for account set " << p.value(QStringLiteral("account")) << ".\n";
    return kExitDone;
  }
  for (const AuditEntry& e : entries)
    out << e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  " << e.action.leftJustified(10) << ' '
        << e.subsystem.leftJustified(3) << e.period.leftJustified(11) << e.user << '@' << e.workstation << '\n';
  return kExitDone;
}

}  // namespace modora::app
