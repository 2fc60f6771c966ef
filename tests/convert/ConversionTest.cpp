// The conversion driver, run through the tool's in-memory view on a small
// inventory-only account set: where the supply chain starts, what it writes,
// the statements in order, the progress figures, the log, and the roll-back
// of every failure.
#include <gtest/gtest.h>

#include <functional>

#include <modora/ado/Error.h>
#include <modora/host/Pub.h>

#include "convert/ConvertFixture.h"
#include "support/QtPrinters.h"

namespace modora {
namespace {

using convert::frmExport;
using test::ConvertFixture;
using test::FaultyKit;
using test::Line;
namespace msgbox = host::msgbox;

// Each box is compared as text|style|title. kDone is the success box, and kFailedEmpty is the
// driver's failure box with no reason after its label.
const QString kDone = QStringLiteral("成功完成启用。|0|完成启用");
const QString kFailedEmpty = QStringLiteral("启用失败。原因：|16|升级失败！");
// The six subsystems the conversion starts, in the order of its start-row statements.
const QStringList kCodes = {"PU", "SA", "ST", "AR", "AP", "GX"};

// Some stock in W1: openings of I1 and I2 and documents in the first months.
void SeedStock(ConvertFixture& f) {
  // Two openings in W1, 10 of I1 and 7 of I2 with a free1 value, and one document in each of
  // January, February and March, so every month step from 1 to 3 has movements.
  f.opening("W1", "I1", "<null>", "<null>", 10);
  f.opening("W1", "I2", "红", "<null>", 7);
  f.document("W1", true, "01", "2005-01-10", {{"I1", "<null>", "<null>", 4, "2"}});
  f.document("W1", false, "32", "2005-02-15", {{"I1", "<null>", "<null>", 3, "1.5"}});
  f.document("W1", true, "10", "2005-03-20", {{"I2", "红", "<null>", 5}});
}

// Two log lines per month from from to to; it gives nothing when to is below from, as
// MonthLines(1, 0) does when nothing is closed.
QStringList MonthLines(int from, int to) {
  QStringList out;
  for (int m = from; m <= to; ++m)
    out << QStringLiteral("开始第%1月末结账......").arg(m)
        << QStringLiteral("成功完成%1月末结账。").arg(m);
  return out;
}

// The start month is one past inventory's last closed month. Every case also checks the start
// rows, the parameters, the flags, the ledger months, the log and the progress values.
TEST(Conversion, StartsTheSupplyChainAtTheFirstMonthInventoryHasNotClosed) {
  struct Case {
    const char* name;
    int closedThrough;
    QString inventoryStart;
    QString startDate;
    QString startDay;  // as the start rows hold it
    int modiPeri;
    int firstMonth;  // of the ledger and of the loop
    int lastClosed;  // the loop's last month (none below firstMonth)
    QList<int> ledgerMonths;
  };
  const Case cases[] = {
      {"closed through June",
       6,
       "2005-01-01",
       "2005-7-01",
       "2005-07-01",
       7,
       1,
       6,
       {1, 2, 3, 4, 5, 6, 7}},
      {"nothing closed", 0, "2005-01-01", "2005-1-01", "2005-01-01", 1, 1, 0, {1}},
      {"all twelve closed",
       12,
       "2005-01-01",
       "2005-01-01",
       "2005-01-01",
       13,
       1,
       12,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"inventory started in March of the year before",
       5,
       "2004-03-01",
       "2005-6-01",
       "2005-06-01",
       6,
       3,
       5,
       {3, 4, 5, 6}},
  };
  // Each case runs in its own fixture, so the store starts fresh each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFixture f;
    f.setInventoryStart(c.inventoryStart);
    f.closeThrough(c.closedThrough);
    SeedStock(f);
    f.press();

    // A committed run shows only the done box, closes the window and hides the progress bar.
    EXPECT_EQ(f.form.outcome(), frmExport::Outcome::Committed);
    EXPECT_EQ(f.boxes(), QStringList{kDone});
    EXPECT_TRUE(f.view.closed());
    EXPECT_FALSE(f.view.progressVisible());

    // Start rows: the old start row replaced, a year row with the start month.
    for (const QString& code : kCodes) {
      // Per code, a 2005 row and a 9999 row, both holding the zero-padded start day. Only the 2005
      // row has iModiPeri, one past the closed month, which makes it 13 when all twelve are
      // closed.
      EXPECT_EQ(f.store.rows(QStringLiteral("select iYear,dSubSysUsed,iModiPeri,bIsDelete,bClosing,"
                                            "dSubOriDate,cUser_Id from klsystem..UA_Account_sub "
                                            "where cSub_Id='%1' order by iYear")
                                 .arg(code)),
                (std::vector<QStringList>{
                    {"2005", c.startDay, QString::number(c.modiPeri), "0", "0", "<null>", "<null>"},
                    {"9999", c.startDay, "<null>", "0", "0", "<null>", "<null>"}}))
          << code.toStdString();
    }
    // Start-date parameters.
    EXPECT_EQ(f.store.rows("select cSysID,cValue from KLDATA_003_2005..AccInformation "
                           "where cName like 'd%StartDate' and cSysID not in ('IA','GL') "
                           "order by cSysID"),
              (std::vector<QStringList>{{"AP", c.startDate},
                                        {"AR", c.startDate},
                                        {"GX", c.startDate},
                                        {"PU", c.startDate},
                                        {"SA", c.startDate},
                                        {"ST", c.startDate}}));
    // Month-end state taken over from inventory; receivables and payables
    // without opening bookkeeping.
    for (const auto& row : f.store.rows("select iPeriod,bflag_IA,bflag_PU,bflag_SA,bflag_ST,"
                                        "bflag_AR,bflag_AP from KLDATA_003_2005..GL_mend")) {
      // row[1] is bflag_IA, and the four flags after it copy it. Receivables and payables copy it
      // too except in period 0, where they stay 0.
      const QString ia = row[1];
      const QString arAp = row[0] == "0" ? "0" : ia;
      EXPECT_EQ(row.mid(2), (QStringList{ia, ia, ia, arAp, arAp})) << row.join('|').toStdString();
    }
    // The ledger holds every month from the inventory start month to the start month.
    QList<int> months;
    // The distinct ledger months must run without gaps from inventory's start month to the start
    // month, for example 3 to 6 for a March start closed through May.
    for (const auto& row :
         f.store.rows("select distinct iMonth from KLDATA_003_2005..ST_TotalAccount "
                      "order by iMonth"))
      months << row[0].toInt();
    EXPECT_EQ(months, c.ledgerMonths);

    // For example, closed through June gives a start month of 7, which is the number in the first
    // log line.
    const int startMonth = c.closedThrough + 1;
    // Seven fixed lines, the month-end lines for each closed month from the first month on, and
    // then the done line.
    const QStringList log =
        QStringList{"计算存货核算的最大帐月，结果：" + QString::number(startMonth),
                    "设置采购启用月",
                    "取得系统帐套设置的会计帐月起止日作为启用日期" + c.startDate,
                    "完成设置采购、销售、库存、应收、应付的会计帐月起止日作为启用日期。",
                    "完成设置采购、销售、库存、应收、应付、购销链 的帐套信息。",
                    "完成设置购销链启用。",
                    "成功设置结转标志。"} +
        MonthLines(c.firstMonth, c.lastClosed) + QStringList{"完成启用。"};
    EXPECT_EQ(f.logLines(), log);

    // Fixed steps up to 48, then one step per closed month m at 48 + m × 50 / (startMonth + 1),
    // and finally 100. Closed through June gives 54.25 for month 1 and 85.5 for month 6.
    std::vector<double> progress = {5, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 48};
    for (int m = c.firstMonth; m <= c.lastClosed; ++m)
      progress.push_back(48 + m * 50.0 / (startMonth + 1));
    progress.push_back(100);
    EXPECT_EQ(f.view.progressValues(), progress);
    EXPECT_EQ(f.view.progressMax(), 100);
  }
}

// Closing through month 1 makes month 2 the start month, so the start date is 2005-2-01, iModiPeri
// is 2, and a single month step runs.
TEST(Conversion, SendsEveryStatementInOrderInOneTransaction) {
  ConvertFixture f;
  f.closeThrough(1);
  f.opening("W1", "I1", "<null>", "<null>", 10);
  f.document("W1", true, "01", "2005-01-10", {{"I1", "<null>", "<null>", 4, "2"}});
  f.press();
  ASSERT_EQ(f.form.outcome(), frmExport::Outcome::Committed);

  // The set-based month step's work tables, dropped before and after it.
  QString dropWorkTables;
  // The first drop gets no leading space and the second is joined to it with one space.
  for (const char* table : {"ModoraMonthMoves", "ModoraMonthPlan"})
    dropWorkTables += QStringLiteral(
                          "%1if exists (select * from tempdb..sysobjects where name='%2' "
                          "and type='U') drop table tempdb..%2")
                          .arg(dropWorkTables.isEmpty() ? "" : " ", table);
  // The first ledger row of month 1 that a movement row `m` matches.
  const auto firstLedgerRow = [](const QString& m) {
    return QStringLiteral(
               "(SELECT min(ST.AutoID) FROM ST_TotalAccount AS ST WHERE ST.iMonth = 1 AND "
               "ST.cWhCode "
               "= ISNULL(%1.WC,'') AND ST.cInvCode = ISNULL(%1.IC,'') AND (ST.cFree1 = %1.FR1 OR "
               "%1.FR1 IS NULL AND ST.cFree1 IS NULL) AND (ST.cFree2 = %1.FR2 OR %1.FR2 IS NULL "
               "AND "
               "ST.cFree2 IS NULL))")
        .arg(m);
  };
  // Every statement of the conversion, in order, between BeginTrans and CommitTrans; each text is
  // compared exactly.
  QStringList expected{"BeginTrans()"};
  for (const QString& code : kCodes) {
    // For each code: delete the 9999 row, insert the 2005 row with the start month, and insert the
    // 9999 row again with a timestamp.
    expected << "Execute:delete klsystem..ua_account_sub where iYear='9999' and cAcc_Id='003' and "
                "cSub_Id='" +
                    code + "'"
             << "Execute:INSERT "
                "klsystem..ua_account_sub(cAcc_Id,iYear,dSubSysUsed,bIsDelete,bClosing,iModiPeri,"
                "cSub_Id) VALUES('003',2005,'2005-2-01',0,0,2,'" +
                    code + "')"
             << "Execute:insert into klsystem..UA_Account_sub (cAcc_Id,iYear,cSub_Id,dSubSysUsed)  "
                "values ('003','9999','" +
                    code + "','2005-2-01 00:00:00.000')";
  }
  // The parameter names do not follow a single pattern, SA's being dSaleStartDate, and this order
  // differs from kCodes.
  for (const auto& [code, name] : {std::pair{"PU", "dPUStartDate"},
                                   {"SA", "dSaleStartDate"},
                                   {"ST", "dSTStartDate"},
                                   {"AP", "dAPStartDate"},
                                   {"AR", "dARStartDate"},
                                   {"GX", "dGXStartDate"}})
    expected << QStringLiteral(
                    "Execute:UPDATE AccInformation SET cValue='2005-2-01' where cSysId='%1' and "
                    "cName='%2'")
                    .arg(QLatin1String(code), QLatin1String(name));
  // The flag take-over, period 0 cleared for AR and AP, the ledger rebuilt from the type-34
  // openings, and two period reads. Then the month step with its work tables, the carry-forward
  // into month 2, and the current-stock rebuild through a temporary table.
  expected
      << "Execute:Update Gl_Mend Set "
         "bFlag_PU=bflag_IA,bFlag_SA=bflag_IA,bFlag_ST=bflag_IA,bFlag_AP=bflag_IA,bFlag_AR=bflag_"
         "IA "
      << "Execute:UpDate GL_Mend Set bFlag_AR=0,bFlag_AP=0 where iPeriod=0"
      << "Execute:Delete From ST_TotalAccount"
      << "Execute:Insert Into "
         "ST_TotalAccount(iMonth,cWhcode,cInvCode,cFree1,cFree2,iBeginQuantity,iBeginNum)   Select "
         "1,cwhcode,cinvcode,cfree1,cfree2,sum(iquantity),sum(inum)  FRom(       Select "
         "IA_Subsidiary.cWhCode,IA_Subsidiary.cInvCode,cFree1,cFree2,              IAInQuantity as "
         "iQuantity, (Case When ISnull(iInvExchRate,0)=0 Then 0 Else IAInquantity/iInvExchRate "
         "End) as iNum       From IA_Subsidiary Left Join Inventory on "
         "IA_SubSidiary.cInvCode=inventory.cInvCode Where cVouType='34'       Union All       "
         "Select cWhcode,cInvCode,cFree1,cFree2,-1*iQuantity,-1*iNum        From RdRecord Rd left "
         "Join RdRecords RDs on Rd.[ID]=Rds.[ID]      Where bRdFlag=0 And cVouchType='34' And "
         "IsNull(cAccounter,'')='') A  Group By A.cWhCode,A.cInvCode,A.cFree1,A.cFree2"
      << "Open0:Select iid as [iMonth] ,dBegin as [isDate],dEnd as [iEdate] From "
         "klsystem..UA_period WHERE  CACC_ID='003' and iid=1 and iYear=2005"
      << "Open0:Select iid as [iMonth] ,dBegin as [isDate],dEnd as [iEdate]  From "
         "klsystem..UA_period WHERE  CACC_ID='003' and iid=1 and iYear=2005"
      // The month step, set-based: the movements into a work table, each
      // movement's ledger row, the new rows, the figures, the carry-forward.
      << "Execute:" + dropWorkTables
      << "Execute:CREATE TABLE tempdb..ModoraMonthMoves (seq INTEGER PRIMARY KEY, WC, IC, FR1, "
         "FR2, "
         "IN_Q, IN_Num, OUT_Q, OUT_Num, kWC TEXT COLLATE NOCASE, kIC TEXT COLLATE NOCASE, kFR1 "
         "TEXT "
         "COLLATE NOCASE, kFR2 TEXT COLLATE NOCASE)"
      << "Execute:INSERT INTO tempdb..ModoraMonthMoves(WC, IC, FR1, FR2, IN_Q, IN_Num, OUT_Q, "
         "OUT_Num, kWC, kIC, kFR1, kFR2) SELECT WC, IC, FR1, FR2, IN_Q, IN_Num, OUT_Q, OUT_Num, "
         "ISNULL(WC,''), ISNULL(IC,''), FR1, FR2 FROM ( SELECT R.cWhCode AS WC, Rs.cInvCode "
         "AS IC, Rs.cFree1 AS FR1, Rs.cFree2 AS FR2,Sum((Case When R.bRdFlag<>0 Then Rs.iQuantity "
         "Else 0 End)) AS IN_Q,Sum((Case When R.bRdFlag<>0 Then Rs.iNum Else 0 End)) AS "
         "IN_Num,Sum((Case When R.bRdFlag<>0 Then 0 Else Rs.iQuantity End)) AS OUT_Q, Sum((Case "
         "When "
         "R.bRdFlag<>0 Then 0 Else Rs.iNum End)) AS OUT_Num  FROM RdRecord AS R INNER JOIN "
         "RdRecords "
         "AS Rs ON R.ID = Rs.ID  WHERE (((R.cVouchType)<>'33' And (R.cVouchType)<>'34')) AND  "
         "R.dDate "
         ">= '2005-01-01' AND R.dDate <= '2005-01-31'  GROUP BY R.cWhCode, Rs.cInvCode, Rs.cFree1, "
         "Rs.cFree2, R.bRdFlag ) AS M"
      << "Execute:SELECT M.seq, M.WC, M.IC, M.FR1, M.FR2, M.IN_Q, M.IN_Num, M.OUT_Q, M.OUT_Num, " +
             firstLedgerRow("M") +
             " AS target, min(CASE WHEN M.WC IS NOT NULL AND M.IC IS NOT NULL THEN M.seq END) "
             "OVER combination AS anchor, row_number() OVER combination AS step INTO "
             "tempdb..ModoraMonthPlan FROM tempdb..ModoraMonthMoves AS M WINDOW combination AS "
             "(PARTITION BY M.kWC, M.kIC, M.kFR1, M.kFR2 ORDER BY M.seq ROWS BETWEEN UNBOUNDED "
             "PRECEDING AND CURRENT ROW)"
      << "Execute:INSERT INTO "
         "ST_TotalAccount(iMonth,cWhCode,cInvCode,cFree1,cFree2,iBeginQuantity,iBeginNum,"
         "iIncomeQuantity,iIncomeNum,iSentOutQuantity,iSentOutNum) SELECT 1, WC, IC, FR1, FR2, 0, "
         "0, IN_Q, IN_Num, OUT_Q, OUT_Num FROM "
         "tempdb..ModoraMonthPlan WHERE target IS NULL AND (anchor IS NULL OR seq = anchor) ORDER "
         "BY seq"
      << "Execute:UPDATE tempdb..ModoraMonthPlan SET target = " +
             firstLedgerRow("ModoraMonthPlan") + " WHERE target IS NULL AND seq <> anchor"
      << "Open0:SELECT max(step) FROM tempdb..ModoraMonthPlan WHERE target IS NOT NULL"
      << "Execute:UPDATE ST_TotalAccount SET iBeginQuantity = vb_val(iBeginQuantity), "
         "iIncomeQuantity = P.IN_Q + iIncomeQuantity, iIncomeNum = P.IN_Num + iIncomeNum, "
         "iSentOutQuantity = P.OUT_Q + iSentOutQuantity, iSentOutNum = P.OUT_Num + iSentOutNum "
         "FROM "
         "tempdb..ModoraMonthPlan AS P WHERE P.target = ST_TotalAccount.AutoID AND P.step = 1"
      << "Execute:" + dropWorkTables
      << "Execute:INSERT INTO ST_TotalAccount "
         "(cWhCode,cInvCode,cBatch,cFree1,cFree2,iMonth,iBeginQuantity,iBeginNum,iIncomeQuantity,"
         "iIncomeNum,iSentOutQuantity,iSentOutNum)SELECT ST.cWhCode , ST.cInvCode , ST.cBatch , "
         "ST.cFree1 , ST.cFree2  , ST.iMonth + 1 AS iMonth, ST.iBeginQuantity  + "
         "ST.iIncomeQuantity - ST.iSentOutQuantity  AS iBeginQuantity , ST.iBeginNum  + "
         "ST.iIncomeNum  - ST.iSentOutNum  AS iBeginNum,   0 AS iIncomeQuantity,0 AS iIncomeNum,0 "
         "AS iSentOutQuantity, 0 AS iSentOutNum  FROM ST_TotalAccount AS ST WHERE ST.iMonth= 1"
      << "Execute:Delete From CurrentStock"
      << "Execute:Drop Table tempdb..TempCurrentStock"
      << "Execute: SELECT cWhCode,cInvCode,(CASE WHEN cFree1=''THEN NULL ELSE cFree1 END) AS "
         "cFree1 , (CASE WHEN cFree2=''THEN NULL ELSE cFree2 END) AS cFree2 ,iBeginQuantity AS "
         "iQuantity, iBeginNum as iNum,  CAST(0 AS FLOAT) AS fOutQuantity,CAST(0 AS FLOAT) AS "
         "fOutNum,CAST(0 AS FLOAT) AS fInQuantity,CAST(0 AS FLOAT) AS fInNum INTO "
         "tempdb..TempCurrentStock From ST_TotalAccount  Where iMonth=1"
      << "Execute: INSERT INTO "
         "tempdb..TempCurrentStock(cWhCode,cInvCode,cFree1,cFree2,iQuantity,iNum)  SELECT  "
         "cWhCode, cInvCode,(CASE WHEN cFree1=''THEN NULL ELSE cFree1 END) AS cFree1 , (CASE WHEN "
         "cFree2=''THEN NULL ELSE cFree2 END) AS cFree2 ,  (CASE WHEN bRdFlag<>0 THEN iQuantity "
         "ELSE -iQuantity END) AS iQuantity, (CASE WHEN bRdFlag<>0 THEN iNum ELSE -iNum END) AS "
         "iNum  FROM RdRecord INNER JOIN RdRecords ON RdRecord.ID = RdRecords.ID   WHERE  "
         "cVouchType<>'33'AND cVouchType<>'34'  AND RdRecord.dDate>=''"
      << "Execute: INSERT INTO "
         "CurrentStock(cWhCode,cInvCode,cFree1,cFree2,iQuantity,iNum,fOutQuantity,fOutNum,"
         "fInQuantity,fInNum)   SELECT  cWhCode, cInvCode,cFree1,cFree2 , sum(iQuantity) AS "
         "iQuantity, sum(ISNULL(iNum,0)) AS iNum,sum(ISNULL(fOutQuantity,0)) AS fOutQuantity, "
         "sum(ISNULL(fOutNum,0)) AS fOutNum , sum(ISNULL(fInQuantity,0)) AS fInQuantity, "
         "sum(ISNULL(fInNum,0)) AS fInNum  FROM tempdb..TempCurrentStock GROUP BY "
         "cWhCode,cInvCode,cFree1,cFree2"
      << "Execute:Drop table Tempdb..TempCurrentStock"
      << "CommitTrans()";
  // Any change in the spacing or case of a statement fails this comparison.
  EXPECT_EQ(f.kitStatements(), expected);

  // Before the transaction: the lookups on the tool's connection, in order,
  // and the two GL_mend lookups on connections of their own.
  QStringList before;
  // Only the entries before BeginTrans are kept, and among them only DbKit and Sql calls.
  for (const QString& e : f.services.log.entries()) {
    if (e == "DbKit.BeginTrans()") break;
    if (e.startsWith("DbKit.") || e.startsWith("Sql(")) before << e;
  }
  // Opens the 2005 database, reads dIAStartDate, then reads the 2005 start row of each of eight
  // codes, RP included.
  QStringList lookups{"DbKit.Open(" + f.store.connectionText("KLDATA_003_2005") + ")",
                      "DbKit.OpenRecordset(Select Isnull(cValue,'') From AccInformation Where "
                      "cSysID='IA' And cName='dIAStartDate',0)"};
  for (const char* code : {"IA", "GX", "PU", "SA", "ST", "AR", "AP", "RP"})
    lookups << "DbKit.OpenRecordset(select top 1 imodiperi,dSubSysUsed from "
               "klsystem..UA_Account_sub where cSub_Id='" +
                   QLatin1String(code) + "' and iyear='2005' and cAcc_Id='003',0)";
  // The two GL_mend reads come last, logged as Sql calls instead of DbKit.
  lookups << "Sql(SELECT bflag_IA FROM GL_mend WHERE iperiod=0)"
          << "Sql(Select iPeriod  From Gl_mend where bFlag_IA=1 Order By iPeriod desc)";
  EXPECT_EQ(before, lookups);
}

// With periods closed through 5, the month loop runs over months 1 to 5. Removing period 3 makes
// the third month step fail after two have been done, and everything written before that must be
// undone.
TEST(Conversion, FailureInTheThirdMonthLeavesEveryTableAsBeforeAndTheWindowOpen) {
  ConvertFixture f;
  f.closeThrough(5);
  SeedStock(f);
  // What an earlier stock module left: both stock tables must come back as they were.
  f.exec(
      "insert KLDATA_003_2005..ST_TotalAccount(iMonth,cWhCode,cInvCode,iBeginQuantity) "
      "values(9,'W9','X',1)");
  // Leftover stock rows that the conversion deletes; after the roll-back they must be back.
  f.exec("insert KLDATA_003_2005..CurrentStock(cWhCode,cInvCode,iQuantity) values('W9','X',1)");
  f.exec("delete from klsystem..UA_period where iYear=2005 and iID=3");
  // A snapshot of every table, compared whole after the failed run.
  const QStringList before = f.snapshotAll();

  f.press();

  EXPECT_EQ(f.form.outcome(), frmExport::Outcome::RolledBack);
  EXPECT_EQ(f.snapshotAll(), before);
  const QStringList boxes = f.boxes();
  ASSERT_EQ(boxes.size(), 2);
  // The month step's own message (the missing period's error), then the driver's.
  EXPECT_TRUE(boxes[0].endsWith("|16|库存管理")) << boxes[0].toStdString();
  EXPECT_EQ(boxes[1], kFailedEmpty);
  const QStringList log = f.logLines();
  ASSERT_GE(log.size(), 2);
  // The log ends with the start of month 3 and then the failure line, so months 1 and 2 were
  // logged as done before it.
  EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"开始第3月末结账......", "启用失败。原因："}));
  // The window stays open with its progress hidden, so the user can press again.
  EXPECT_FALSE(f.view.closed());
  EXPECT_FALSE(f.view.progressVisible());

  // A second press starts over and, with the period back, converts.
  f.exec(
      "insert klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd) "
      "values('003',2005,3,'2005-03-01','2005-03-31')");
  // The second press appends to the same log and runs the whole conversion again from its first
  // step.
  f.view.pressExport();
  EXPECT_EQ(f.form.outcome(), frmExport::Outcome::Committed);
  EXPECT_TRUE(f.view.closed());
  // The first line of the new run reports 6, one past the closed month 5.
  EXPECT_EQ(f.logLines().mid(log.size(), 1), QStringList{"计算存货核算的最大帐月，结果：6"});
  // The committed run deleted the month 9 leftover, which the roll-back had kept.
  EXPECT_EQ(f.store.scalar("select count(*) from KLDATA_003_2005..ST_TotalAccount where iMonth=9"),
            "0");
}

// Failing statements are injected at four points. Each must roll back every table, keep the window
// open, and show boxes whose last text is also the last log line.
TEST(Conversion, AnyFailureOfTheConversionPhaseRollsBackWithItsReason) {
  // The text of an injected failure carries the error number it was given.
  const QString injected = QStringLiteral("injected failure %1").arg(ado::Error::kCommandError);
  struct Case {
    const char* name;
    QString failingStatement;  // its beginning
    long number;
    QStringList boxes;
  };
  // Failures in the first three places put the reason into the driver's box. A later current-stock
  // statement shows its own box first and leaves the driver's reason empty.
  const Case cases[] = {
      {"a start row",
       "INSERT klsystem..ua_account_sub",
       host::IDbKit::kErrDuplicateKey,
       {"启用失败。原因：injected failure 3022|16|升级失败！"}},
      {"the month-end take-over",
       "UpDate GL_Mend",
       ado::Error::kCommandError,
       {"启用失败。原因：" + injected + "|16|升级失败！"}},
      {"the first statement of the current-stock rebuild",
       "Delete From CurrentStock",
       ado::Error::kCommandError,
       {"启用失败。原因：" + injected + "|16|升级失败！"}},
      {"a later statement of the current-stock rebuild",
       " INSERT INTO CurrentStock",
       ado::Error::kCommandError,
       {injected + "|16|提示", kFailedEmpty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFixture f;
    f.closeThrough(2);
    SeedStock(f);
    // Wraps the fixture's kit and fails the statement whose text begins with failingStatement,
    // giving it that number; InstallKit makes the services use the wrapper.
    auto kit = std::make_shared<FaultyKit>(f.services.dbKit);
    kit->fail(c.failingStatement, c.number);
    test::InstallKit(f.services, kit);
    const QStringList before = f.snapshotAll();
    f.press();
    EXPECT_EQ(f.form.outcome(), frmExport::Outcome::RolledBack);
    EXPECT_EQ(f.boxes(), c.boxes);
    // The text part of the last box, before its first '|', must also be the last log line.
    EXPECT_EQ(f.logLines().last(), c.boxes.last().section('|', 0, 0));
    EXPECT_EQ(f.snapshotAll(), before);
    EXPECT_FALSE(f.view.closed());
  }
}

// If the transaction cannot begin, the run fails with that reason and no statement is executed.
TEST(Conversion, ATransactionThatCannotBeginFailsTheRunBeforeAnyWrite) {
  ConvertFixture f;
  f.services.dbKit->failOn("BeginTrans");
  const QStringList before = f.snapshotAll();
  f.press();
  EXPECT_EQ(f.form.outcome(), frmExport::Outcome::RolledBack);
  EXPECT_EQ(f.boxes(), QStringList{"启用失败。原因：fake told to fail: BeginTrans|16|升级失败！"});
  EXPECT_TRUE(f.services.log.matching("DbKit.Execute").isEmpty());
  EXPECT_EQ(f.snapshotAll(), before);
}

// After the commit, a log that cannot be written or a box that cannot be shown leaves the run
// committed and the window closed.
TEST(Conversion, NothingAfterTheCommitTurnsItIntoAFailure) {
  const std::pair<const char*, std::function<void(ConvertFixture&)>> cases[] = {
      {"the log cannot be written",
       [](ConvertFixture& f) { f.services.fileSystem->failOn("Write"); }},
      {"no message box can be shown",
       [](ConvertFixture& f) { f.services.platform.failOn("MsgBox"); }},
  };
  for (const auto& [name, breakIt] : cases) {
    SCOPED_TRACE(name);
    ConvertFixture f;
    f.closeThrough(1);
    breakIt(f);
    f.press();
    EXPECT_EQ(f.form.outcome(), frmExport::Outcome::Committed);
    EXPECT_TRUE(f.view.closed());
    // The 2005 start rows stay at the committed count of 8, and no roll-back is issued.
    EXPECT_EQ(f.store.scalar("select count(*) from klsystem..UA_Account_sub where iYear=2005"),
              "8");
    EXPECT_TRUE(f.services.log.matching("DbKit.RollbackTrans").isEmpty());
  }
}

// The start-date parameters are written with UPDATE, so GX's deleted rows stay absent while the
// run still commits.
TEST(Conversion, MissingStartDateParameterRowsAreNotAdded) {
  ConvertFixture f;
  f.exec("delete from KLDATA_003_2005..AccInformation where cSysID='GX'");
  f.press();
  EXPECT_EQ(f.form.outcome(), frmExport::Outcome::Committed);
  EXPECT_EQ(
      f.store.scalar("select count(*) from KLDATA_003_2005..AccInformation where cSysID='GX'"),
      "0");
}

}  // namespace
}  // namespace modora
