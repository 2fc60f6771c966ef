// The conversion fails in each month of its month loop, and in its
// current-stock rebuild: the modora program says so, exits with status 1, and
// every table of every database is exactly as before (the conversion runs in
// one transaction). The account set is the demo's 003 with inventory
// accounting closed for all twelve months, so the loop runs months 1..12.
#include <gtest/gtest.h>

#include <iostream>

#include "StoreTables.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::ProcessResult;

const QStringList kConvert{"start", "--older", "--account", "003", "--year", "2005", "--subsystem",
                           "GX",    "--yes",   "--lang",    "en",  "--user", "admin"};

// 003 with inventory accounting closed through December.
void CloseAllMonths(const QString& dir) {
  test::StoreExec(dir, "KLDATA_003_2005",
                  "update GL_mend set bflag_IA=1 where iPeriod between 1 and 12");
}

// A receipt in month m of an item no ledger row holds, which the ledger refuses.
void PoisonMonth(const QString& dir, int m) {
  test::StoreExec(
      dir, "KLDATA_003_2005",
      QStringLiteral("insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) "
                     "values(%1,'01',1,'01','2005-%2-10','demo');"
                     "insert into RdRecords(ID,cInvCode,iQuantity,iNum) values(%1,'POISON',1,1);"
                     "create trigger poisoned before insert on ST_TotalAccount "
                     "when NEW.cInvCode='POISON' begin select raise(abort,'poisoned row'); end;")
          .arg(900000 + m)
          .arg(m, 2, 10, QChar('0')));
}

TEST(ConversionFault, AFailingMonthOrCurrentStockRebuildRollsTheWholeConversionBack) {
  struct Case {
    QString what;
    std::function<void(const QString&)> poison;
    int monthsDone;                               // months closed before the failure
    QString date = QStringLiteral("2005-04-01");  // the date picked for GX
  };
  // Each month fails one way in ./x test (a period missing in odd months, a
  // poisoned row in even ones) and both ways in ./x stress.
  std::vector<Case> cases;
  for (int m = 1; m <= 12; ++m) {
    if (m % 2 == 1 || test::StressRun())
      cases.push_back(
          {QStringLiteral("period %1 missing").arg(m),
           [m](const QString& dir) {
             test::StoreExec(
                 dir, "klsystem",
                 QStringLiteral(
                     "delete from UA_period where cAcc_Id='003' and iYear=2005 and iID=%1")
                     .arg(m));
           },
           m - 1, m == 4 ? QStringLiteral("2005-05-01") : QStringLiteral("2005-04-01")});
    if (m % 2 == 0 || test::StressRun())
      cases.push_back({QStringLiteral("poisoned row in month %1").arg(m),
                       [m](const QString& dir) { PoisonMonth(dir, m); }, m - 1});
  }
  cases.push_back({"current-stock rebuild refused",
                   [](const QString& dir) {
                     test::StoreExec(dir, "KLDATA_003_2005",
                                     "create trigger poisoned before insert on CurrentStock "
                                     "begin select raise(abort,'current stock refused'); end;");
                   },
                   12});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what.toStdString());
    test::TempDir dir;
    test::CopyStore(test::DemoTemplate(), dir.path());
    CloseAllMonths(dir.path());
    c.poison(dir.path());
    const test::TableSums before = test::StoreTableSums(dir.path(), test::AllOfIt());
    const ProcessResult r =
        test::RunModoraEnv(kConvert + QStringList{"--data", dir.path(), "--date", c.date}, {});
    EXPECT_EQ(r.exitCode, 1) << "signal " << r.signal << "\n"
                             << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(test::ReportsFault(r)) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("the conversion failed and was rolled back")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("启用失败。原因：")) << r.err.toStdString();
    const test::TableSums after = test::StoreTableSums(dir.path(), test::AllOfIt());
    EXPECT_TRUE(after == before) << "changed: "
                                 << test::DifferingTables(before, after).join(", ").toStdString();
    // The failure came where it was put: one progress line per month closed.
    const QString loop = r.out.mid(r.out.indexOf("progress 48\n") + 12);
    EXPECT_EQ(loop.count("progress "), c.monthsDone) << r.out.toStdString();
  }
  std::cout << "[ figures  ] conversion faults injected: " << cases.size() << '\n';

  // Without a poison the same store converts: the faults above were the only obstacle.
  test::TempDir clean;
  test::CopyStore(test::DemoTemplate(), clean.path());
  CloseAllMonths(clean.path());
  const ProcessResult ok = test::RunModoraEnv(
      kConvert + QStringList{"--data", clean.path(), "--date", "2005-04-01"}, {});
  EXPECT_EQ(ok.exitCode, 0) << ok.out.toStdString() << ok.err.toStdString();
}

}  // namespace
}  // namespace modora
