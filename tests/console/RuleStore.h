// A store for the console's rule tests: account set 001 (enterprise edition
// unless told otherwise), calendar years 2005 and 2006 with their account
// databases, and every subsystem the rules name, each called "[code]" so that
// a message shows names, not codes.
#pragma once

#include <modora/console/FrmSysStart.h>

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "support/ConsoleFixture.h"

namespace modora::test {

inline const QStringList kRuleCodes = {
    "PP", "PU", "SA", "AR", "AP", "IA", "ST", "NB", "PM", "CA", "WA", "FA", "GS", "GL",
    "GF", "SG", "CR", "GR", "QM", "PS", "DA", "CM", "RT", "WM", "TM", "MC", "HT", "PF",
    "DM", "TR", "OM", "MO", "MP", "MQ", "EC", "FC", "CP", "HM", "HB", "BO", "EX"};

inline QString Named(const QString& code) { return QLatin1Char('[') + code + QLatin1Char(']'); }

class RuleStore : public ConsoleFixture {
 public:
  explicit RuleStore(entry::Build build = entry::Build::Keyed)
      : ConsoleFixture({QStringLiteral("KLDATA_001_2005"), QStringLiteral("KLDATA_001_2006")},
                       build) {
    // One transaction: a hundred single-row commits would each wait for the disk.
    store.connection().beginTrans();
    addAccount(QStringLiteral("001"), QStringLiteral("演示"), 2005, 1, QStringLiteral("ENT"));
    addCalendarYear(QStringLiteral("001"), 2005);
    addCalendarYear(QStringLiteral("001"), 2006);
    for (const QString& code : kRuleCodes) addSubsystem(code, Named(code));
    seedAccountDatabase(QStringLiteral("KLDATA_001_2005"));
    seedAccountDatabase(QStringLiteral("KLDATA_001_2006"));
    store.connection().commitTrans();
  }

  // Start rows (iYear 9999): code and start date.
  void startAll(const std::vector<std::pair<QString, QString>>& starts) {
    for (const auto& [code, date] : starts) start(QStringLiteral("001"), code, date, date);
  }
  // An unbooked receipt dated 2005-01-10: the constraint procedure refuses
  // PU, SA and ST after January 2005.
  void addUnbookedReceipt() {
    exec(QStringLiteral(
        "insert KLDATA_001_2005..RdRecord(ID,dDate,cAccounter) values(1,'2005-01-10',null)"));
  }
  void dropProcedure(const QString& database, const QString& name) {
    exec(QStringLiteral("delete %1..ModoraProcedures where cName='%2'").arg(database, name));
  }

  // The formatted messages requested so far: key (after the suite's prefix) and values.
  std::vector<std::pair<QString, QStringList>> formatted() const {
    std::vector<std::pair<QString, QStringList>> out;
    for (const auto& [key, args] : services.pub->formatRequests)
      out.emplace_back(QString(key).remove(QStringLiteral("Ledra.AA.SysStart.")), args);
    return out;
  }
};

}  // namespace modora::test
