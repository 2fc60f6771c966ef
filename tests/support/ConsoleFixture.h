// A console on a small store, with fake host services bound into this thread's
// session the way the entry class binds them: gPub (texts echo their keys,
// so a shown message is its key), gSrvCommon (OpenX on the store), gArPub,
// gLogin (klDBName = the store), the user "demo", the column tables and the
// workstation "TESTHOST". The console's mAcc_id is "001".
#pragma once

#include <modora/console/FrmSysStart.h>
#include <modora/entry/Build.h>

#include <QString>
#include <QStringList>

#include "support/FakeServices.h"
#include "support/TestStore.h"

namespace modora::test {

class ConsoleFixture {
 public:
  explicit ConsoleFixture(const QStringList& accountDatabases = {QStringLiteral("KLDATA_001_2005")},
                          entry::Build build = entry::Build::Keyed);

  console::FrmSysStart& form();

  // Seeding, in T-SQL on the store.
  void exec(const QString& sql) { store.exec(sql); }
  void addAccount(const QString& acc, const QString& name, int year, int month, const QString& entType,
                  const QString& companyVer = QStringLiteral("0"));
  // Twelve calendar-month periods of a year.
  void addCalendarYear(const QString& acc, int year);
  void addPeriod(const QString& acc, int year, int id, const QString& begin, const QString& end,
                 bool deleted = false);
  // A catalogue row (ntype 64); an empty entType stores NULL.
  void addSubsystem(const QString& code, const QString& name, const QString& entType = {}, int order = 0);
  // The start row (iYear 9999) of a subsystem; an empty start date stores NULL.
  void start(const QString& acc, const QString& code, const QString& startDate,
             const QString& naturalDate = {}, const QString& user = QStringLiteral("admin"));
  // GL_mend periods 0..12 and the data version row of an account database.
  void seedAccountDatabase(const QString& database, const QString& version = QStringLiteral("8.61"));
  // Marks periods 1..through (and 0 when `withOpening`) closed in `column`.
  void closeThrough(const QString& database, const QString& column, int through, bool withOpening = false);

  // The texts shown with ShowMsg / the information box, in order.
  QStringList shownMessages() const;

  // Destruction order: the session is reset last.
  FreshSession fresh;
  TestStore store;
  FakeServices services;
};

}  // namespace modora::test
