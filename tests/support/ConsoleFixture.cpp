/*
 * Builds a console on a test store. The thread's entry session is bound to fake services that
 * share the store's connection, and helpers seed the store with T-SQL inserts and updates.
 * Messages are read back from the shared call log. Members are built in declaration order: fresh
 * resets the session first, then store, then services, which takes the store's connection.
 */
#include "support/ConsoleFixture.h"

#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/text/SqlText.h>

namespace modora::test {

using text::SqlLiteral;

// services takes a pointer to store's connection. This works only because store is declared, and
// so constructed, before services.
ConsoleFixture::ConsoleFixture(const QStringList& accountDatabases, entry::Build build)
    : store(accountDatabases), services(&store.connection()) {
  services.login->dbName = store.connectionText();
  services.login->systemDbName = store.connectionText();
  entry::Session& s = entry::CurrentSession();
  s.factory = &services.factory;
  s.platform = &services.platform;
  s.windows = &services.windows;
  s.build = build;
  s.gLogin = services.login;
  // A Keyed build binds the three service objects; any other build binds only the system
  // connection text.
  if (build == entry::Build::Keyed) {
    s.gPub = services.pub;
    s.gSrvCommon = services.srvCommon;
    s.gArPub = services.arPub;
  } else {
    s.gSysConnStr = store.connectionText();
  }
  s.gUserId = services.login->userId;
  s.gUserName = services.login->userName;
  entry::InitColumnDefs();
  entry::InitComputerName();
  s.console().mAcc_id = QStringLiteral("001");
}

console::FrmSysStart& ConsoleFixture::form() { return entry::CurrentSession().console(); }

void ConsoleFixture::addAccount(const QString& acc, const QString& name, int year, int month,
                                const QString& entType, const QString& companyVer) {
  // A null entType is written as SQL null. This is tested with isNull, unlike addSubsystem's
  // isEmpty, so an empty but non-null entType stores ''.
  exec(QStringLiteral("insert klsystem..UA_Account(cAcc_Id,cAcc_Name,iYear,iMonth,cEntType,cIsCompanyVer) values(%1,%2,%3,%4,%5,%6)")
           .arg(SqlLiteral(acc), SqlLiteral(name))
           .arg(year)
           .arg(month)
           .arg(entType.isNull() ? QStringLiteral("null") : SqlLiteral(entType), SqlLiteral(companyVer)));
}

void ConsoleFixture::addPeriod(const QString& acc, int year, int id, const QString& begin, const QString& end,
                               bool deleted) {
  exec(QStringLiteral("insert klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd,bIsDelete) values(%1,%2,%3,%4,%5,%6)")
           .arg(SqlLiteral(acc))
           .arg(year)
           .arg(id)
           .arg(SqlLiteral(begin), SqlLiteral(end))
           .arg(deleted ? 1 : 0));
}

// Each month ends the day before the next month begins. February 2006 runs from 2006-02-01 to
// 2006-02-28, and December ends 2006-12-31 through 2007-01-01.
void ConsoleFixture::addCalendarYear(const QString& acc, int year) {
  for (int m = 1; m <= 12; ++m) {
    const QDate first(year, m, 1);
    addPeriod(acc, year, m, first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
  }
}

void ConsoleFixture::addSubsystem(const QString& code, const QString& name, const QString& entType, int order) {
  exec(QStringLiteral("insert klsystem..UA_SubSys(cSub_Id,cSub_Name,ntype,cEntType,iorder) values(%1,%2,64,%3,%4)")
           .arg(SqlLiteral(code), SqlLiteral(name), entType.isEmpty() ? QStringLiteral("null") : SqlLiteral(entType))
           .arg(order));
}

void ConsoleFixture::start(const QString& acc, const QString& code, const QString& startDate,
                           const QString& naturalDate, const QString& user) {
  // Empty texts become SQL null; the user is always quoted.
  const auto lit = [](const QString& v) { return v.isEmpty() ? QStringLiteral("null") : SqlLiteral(v); };
  exec(QStringLiteral("insert klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed,dSubOriDate,cUser_Id) values(%1,9999,%2,%3,%4,%5)")
           .arg(SqlLiteral(acc), SqlLiteral(code), lit(startDate), lit(naturalDate), SqlLiteral(user)));
}

void ConsoleFixture::seedAccountDatabase(const QString& database, const QString& version) {
  // The database name goes in unquoted as the "database.." prefix, for thirteen rows, periods 0
  // through 12.
  for (int p = 0; p <= 12; ++p) exec(QStringLiteral("insert %1..GL_mend(iPeriod) values(%2)").arg(database).arg(p));
  exec(QStringLiteral("insert %1..AccInformation(cSysID,cID,cName,cValue) values('aa','99','cVersion',%2)")
           .arg(database, SqlLiteral(version)));
}

void ConsoleFixture::closeThrough(const QString& database, const QString& column, int through, bool withOpening) {
  // The column name is spliced in as written. With through 3, withOpening gives periods 0..3 and
  // without it 1..3.
  exec(QStringLiteral("update %1..GL_mend set %2=1 where iPeriod between %3 and %4")
           .arg(database, column)
           .arg(withOpening ? 0 : 1)
           .arg(through));
}

QStringList ConsoleFixture::shownMessages() const {
  // Entries read "Pub.MsgBox(<text>,<buttons>,<title>)"; the title has no comma.
  QStringList out;
  for (const QString& e : services.log.entries()) {
    if (!e.startsWith(QLatin1String("Pub.MsgBox(")) && !e.startsWith(QLatin1String("Platform.MsgBox("))) continue;
    // For "Pub.MsgBox(Hello, you,0,Title)" the body becomes "Hello, you,0,Title" once the ')' is
    // chopped. The last comma precedes the title and the one before it precedes the buttons, so
    // the kept text "Hello, you" may hold commas.
    QString body = e.mid(e.indexOf(QLatin1Char('(')) + 1);
    body.chop(1);
    const qsizetype titleComma = body.lastIndexOf(QLatin1Char(','));
    const qsizetype buttonsComma = body.lastIndexOf(QLatin1Char(','), titleComma - 1);
    out << body.left(buttonsComma);
  }
  return out;
}

}  // namespace modora::test
