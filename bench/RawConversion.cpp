/*
 * Rebuilds an account set's converted state with hand-written SQL on one raw SQLite connection, as
 * a timing reference. RunRawConversion opens the account database through OpenLikeTheDriver and
 * attaches the system database and an in-memory tempdb. It reads the inventory start month and the
 * last closed month. Then, in one IMMEDIATE transaction, it rewrites the subsystem start rows and
 * month-end flags, writes the opening ledger month, calls MonthStep for each month to close and
 * finally rebuilds CurrentStock. MonthStep creates and drops its own tempdb staging tables, so
 * each call needs the previous one to have finished.
 */
#include "RawConversion.h"

#include "SqlCapture.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace modora::bench {
namespace {

// Owns one connection for the whole conversion; copying is deleted so the handle is closed exactly
// once, in the destructor.
class Db {
 public:
  explicit Db(const QString& file) : db_(OpenLikeTheDriver(file.toUtf8())) {}
  // sqlite3_close_v2 also rolls back a transaction still open, which is how the conversion's BEGIN
  // IMMEDIATE ends when an exec throws before COMMIT.
  ~Db() { sqlite3_close_v2(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Runs one or more semicolon-separated statements through sqlite3_exec, discarding any rows; the
  // first failing statement stops the rest and becomes a runtime_error.
  void exec(const QString& sql) {
    const auto t0 = std::chrono::steady_clock::now();
    // The timing sits in a destructor so it is reported on both the normal return and the throw;
    // with MODORA_BENCH_DEBUG set, any call over 20 ms prints its time and the first 90 characters
    // of its SQL.
    struct Report {
      const QString& sql;
      std::chrono::steady_clock::time_point t0;
      ~Report() {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (qEnvironmentVariableIsSet("MODORA_BENCH_DEBUG") && ms > 20)
          std::fprintf(stderr, "%8.1f ms  %s\n", ms, sql.left(90).toUtf8().constData());
      }
    } report{sql, t0};
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied into a std::string before sqlite3_free releases SQLite's buffer; the
      // SQL in the exception is cut to 200 characters.
      const std::string message = error != nullptr ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error(message + " in: " + sql.left(200).toStdString());
    }
  }
  // The first column of the first row as text; empty when there is none.
  QString value(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement of sql is prepared, and it is stepped once: a query with several
    // rows yields the first row's value, and a NULL gives the same empty string as no row at all.
    if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    QString v;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
      v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return v;
  }

 private:
  sqlite3* db_;
};

// Turns a text into an SQL string literal by doubling its single quotes, so it's becomes 'it''s'.
QString Q(const QString& s) {
  return QLatin1Char('\'') + QString(s).replace(QLatin1String("'"), QLatin1String("''")) +
         QLatin1Char('\'');
}
QString N(int n) { return QString::number(n); }

// The month step over the whole month. The movements are the tool's own
// statement, so that every sum is the same number; the rest follows the
// row-by-row rules: the first ledger row of a combination (lowest AutoID)
// takes the figures, combinations without one open rows in movement order,
// figures are added one movement at a time.
void MonthStep(Db& db, int month, const QString& first, const QString& last) {
  const QString m = N(month);
  // seq, an INTEGER PRIMARY KEY, numbers the movement rows in insertion order and fixes their
  // order for the plan. The k columns are NOCASE copies of the key, with a missing warehouse or
  // item stored as '', so the plan's partitions treat keys differing only in letter case, or in
  // NULL against '', as one combination.
  db.exec(QStringLiteral(
      "CREATE TABLE tempdb.moves (seq INTEGER PRIMARY KEY, WC, IC, FR1, FR2, IN_Q, IN_Num, OUT_Q, "
      "OUT_Num, kWC TEXT COLLATE NOCASE, kIC TEXT COLLATE NOCASE, kFR1 TEXT COLLATE NOCASE, "
      "kFR2 TEXT COLLATE NOCASE)"));
  // Vouch types 33 and 34 are left out and dates are compared as text with the month's bounds.
  // Because bRdFlag is in the GROUP BY, a combination with both receipts and issues in the month
  // gets two rows, one holding only IN sums and one only OUT sums.
  db.exec(
      QStringLiteral("INSERT INTO tempdb.moves(WC, IC, FR1, FR2, IN_Q, IN_Num, OUT_Q, OUT_Num, "
                     "kWC, kIC, kFR1, kFR2) "
                     "SELECT R.cWhCode, Rs.cInvCode, Rs.cFree1, Rs.cFree2,"
                     "Sum((Case When R.bRdFlag<>0 Then Rs.iQuantity Else 0 End)),"
                     "Sum((Case When R.bRdFlag<>0 Then Rs.iNum Else 0 End)),"
                     "Sum((Case When R.bRdFlag<>0 Then 0 Else Rs.iQuantity End)), "
                     "Sum((Case When R.bRdFlag<>0 Then 0 Else Rs.iNum End)), "
                     "ifnull(R.cWhCode,''), ifnull(Rs.cInvCode,''), Rs.cFree1, Rs.cFree2"
                     " FROM main.RdRecord AS R INNER JOIN main.RdRecords AS Rs ON R.ID = Rs.ID "
                     " WHERE (((R.cVouchType)<>'33' And (R.cVouchType)<>'34')) AND  R.dDate >= ") +
      Q(first) + QStringLiteral(" AND R.dDate <= ") + Q(last) +
      QStringLiteral(" GROUP BY R.cWhCode, Rs.cInvCode, Rs.cFree1, Rs.cFree2, R.bRdFlag"));
  // Finds the lowest-AutoID ledger row of month %1 for the movement row aliased %2: a NULL
  // warehouse or item matches '', while the free fields match equal texts or both NULL.
  const QString firstRow = QStringLiteral(
      "(SELECT min(ST.AutoID) FROM main.ST_TotalAccount AS ST WHERE ST.iMonth = %1 "
      "AND ST.cWhCode = ifnull(%2.WC,'') AND ST.cInvCode = ifnull(%2.IC,'') "
      "AND (ST.cFree1 = %2.FR1 OR %2.FR1 IS NULL AND ST.cFree1 IS NULL) "
      "AND (ST.cFree2 = %2.FR2 OR %2.FR2 IS NULL AND ST.cFree2 IS NULL))");
  // target is the existing ledger row a movement adds to, NULL when the month has none yet. anchor
  // is a running minimum, over the combination so far, of the seqs whose warehouse and item are
  // both present, so it stays NULL on rows before the first such row. step numbers the
  // combination's rows 1, 2, ... in seq order.
  db.exec(
      QStringLiteral("CREATE TABLE tempdb.plan AS SELECT M.seq, M.WC, M.IC, M.FR1, M.FR2, M.IN_Q, "
                     "M.IN_Num, M.OUT_Q, M.OUT_Num, ") +
      firstRow.arg(m, QStringLiteral("M")) +
      QStringLiteral(
          " AS target, min(CASE WHEN M.WC IS NOT NULL AND M.IC IS NOT NULL THEN M.seq END) "
          "OVER w AS anchor, row_number() OVER w AS step FROM tempdb.moves AS M "
          "WINDOW w AS (PARTITION BY M.kWC, M.kIC, M.kFR1, M.kFR2 ORDER BY M.seq)"));
  // Opens ledger rows for movements without a target: each row whose anchor is NULL gets a row of
  // its own, and the anchor row opens its combination's row with its own figures and a zero
  // beginning. Later rows of that combination are left for the update below. Rows are inserted in
  // seq order.
  db.exec(
      QStringLiteral(
          "INSERT INTO main.ST_TotalAccount(iMonth,cWhCode,cInvCode,cFree1,cFree2,iBeginQuantity,"
          "iBeginNum,iIncomeQuantity,iIncomeNum,iSentOutQuantity,iSentOutNum) SELECT ") +
      m +
      QStringLiteral(", WC, IC, FR1, FR2, 0, 0, ifnull(IN_Q,0), ifnull(IN_Num,0), ifnull(OUT_Q,0), "
                     "ifnull(OUT_Num,0) FROM tempdb.plan WHERE target IS NULL AND (anchor IS NULL "
                     "OR seq = anchor) "
                     "ORDER BY seq"));
  // Points the later rows of a newly opened combination at the row just inserted. Rows that opened
  // a row themselves are not matched: seq = anchor fails the test, and a NULL anchor makes it
  // NULL, so their target stays NULL and their figures are not added twice.
  db.exec(QStringLiteral("UPDATE tempdb.plan SET target = ") +
          firstRow.arg(m, QStringLiteral("plan")) +
          QStringLiteral(" WHERE target IS NULL AND seq <> anchor"));
  // The longest run of rows still to be added; with no targeted row the max is NULL, value()
  // returns empty, toInt() gives 0 and the loop below does nothing.
  const int steps =
      db.value(QStringLiteral("SELECT max(step) FROM tempdb.plan WHERE target IS NOT NULL"))
          .toInt();
  // One UPDATE per step because SQLite's UPDATE ... FROM applies only one joined row to each
  // updated row; a combination has at most one plan row per step. Example: existing row AutoID 42
  // with an IN row at step 1 and an OUT row at step 2 is updated twice, first adding the receipts,
  // then the issues.
  for (int step = 1; step <= steps; ++step)
    db.exec(
        QStringLiteral(
            "UPDATE main.ST_TotalAccount SET iBeginQuantity = vb_val(iBeginQuantity), "
            "iIncomeQuantity = P.IN_Q + iIncomeQuantity, iIncomeNum = P.IN_Num + iIncomeNum, "
            "iSentOutQuantity = P.OUT_Q + iSentOutQuantity, iSentOutNum = P.OUT_Num + iSentOutNum "
            "FROM tempdb.plan AS P WHERE P.target = ST_TotalAccount.AutoID AND P.step = ") +
        N(step));
  // Dropping both tables lets the next month's plain CREATE TABLE succeed.
  db.exec(QStringLiteral("DROP TABLE tempdb.moves"));
  db.exec(QStringLiteral("DROP TABLE tempdb.plan"));
  // Carries every row of this month, cBatch included, into the next month as its opening:
  // beginning plus income less sent-out, with zero movements. Beginning 10, income 5 and sent out
  // 3 open the next month at 12. December's rows are not carried.
  if (month < 12)
    db.exec(QStringLiteral(
                "INSERT INTO main.ST_TotalAccount (cWhCode,cInvCode,cBatch,cFree1,cFree2,iMonth,"
                "iBeginQuantity,iBeginNum,iIncomeQuantity,iIncomeNum,iSentOutQuantity,iSentOutNum) "
                "SELECT cWhCode, cInvCode, cBatch, cFree1, cFree2, iMonth + 1, "
                "iBeginQuantity + iIncomeQuantity - iSentOutQuantity, iBeginNum + iIncomeNum - "
                "iSentOutNum, "
                "0, 0, 0, 0 FROM main.ST_TotalAccount WHERE iMonth = ") +
            m);
}

}  // namespace

// The store folder must hold KLDATA_<account>_<year>.db, for example KLDATA_001_2005.db;
// OpenLikeTheDriver opens without the create flag, so a missing account file fails in the Db
// constructor.
void RunRawConversion(const RawConversionInput& in) {
  Db db(in.dir + QStringLiteral("/KLDATA_") + in.account + QLatin1Char('_') + N(in.year) +
        QStringLiteral(".db"));
  // Both files use journal_mode DELETE, and tempdb is in memory, so MonthStep's staging tables
  // never touch disk.
  db.exec(QStringLiteral("PRAGMA main.journal_mode=DELETE; ATTACH ") +
          Q(in.dir + QStringLiteral("/klsystem.db")) +
          QStringLiteral(
              " AS klsystem; PRAGMA klsystem.journal_mode=DELETE; ATTACH ':memory:' AS tempdb;"));
  const QString acc = Q(in.account);

  // The run's values, read as the tool reads them.
  const QString inventoryStart =
      db.value(QStringLiteral("SELECT trim(ifnull(cValue,'')) FROM main.AccInformation WHERE "
                              "cSysID='IA' AND cName='dIAStartDate'"));
  const int inventoryMonth =
      db.value(QStringLiteral("SELECT month(") + Q(inventoryStart) + QLatin1Char(')')).toInt();
  // max() over no closed period is NULL, which ifnull turns into 0, so the conversion then starts
  // at month 1.
  const int lastClosed =
      db.value(QStringLiteral("SELECT ifnull(max(iPeriod),0) FROM main.GL_mend WHERE bflag_IA=1"))
          .toInt();
  // Worked through: with periods up to 3 closed in 2005, startMonth is 4, startDate is 2005-4-01
  // and lastToClose is 3. With all 12 closed, startMonth is 13, startDate falls back to the
  // inventory start date and lastToClose is 12. With none closed, lastToClose is 0 and no month
  // step runs.
  const int startMonth = lastClosed + 1;
  const bool allClosed = startMonth >= 13;
  const QString startDate =
      allClosed ? inventoryStart
                : N(in.year) + QLatin1Char('-') + N(startMonth) + QStringLiteral("-01");
  const int lastToClose = allClosed ? 12 : startMonth - 1;
  // The six subsystem codes as VALUES rows; SQLite names their single column column1, which the
  // inserts below select.
  const QString codes = QStringLiteral("('PU'),('SA'),('ST'),('AR'),('AP'),('GX')");

  // IMMEDIATE takes the write lock at once, and everything up to COMMIT is one transaction over
  // both attached files; the connection's 30-second busy timeout covers waiting for that lock.
  db.exec(QStringLiteral("BEGIN IMMEDIATE"));
  // Deletes the account's year-9999 rows for the six codes, then inserts a row for the run's year
  // and one for 9999 per code, sets the six start-date settings to startDate, copies the inventory
  // month-end flag to five subsystem flags and clears AR and AP in period 0.
  db.exec(QStringLiteral("DELETE FROM klsystem.UA_Account_sub WHERE iYear='9999' AND cAcc_Id=") +
          acc + QStringLiteral(" AND cSub_Id IN ('PU','SA','ST','AR','AP','GX');") +
          QStringLiteral(
              "INSERT INTO klsystem.UA_Account_sub(cAcc_Id,iYear,dSubSysUsed,bIsDelete,bClosing,"
              "iModiPeri,cSub_Id) SELECT ") +
          acc + QLatin1Char(',') + N(in.year) + QLatin1Char(',') + Q(startDate) +
          QStringLiteral(",0,0,") + N(startMonth) + QStringLiteral(", column1 FROM (VALUES ") +
          codes + QStringLiteral(");") +
          QStringLiteral(
              "INSERT INTO klsystem.UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed) SELECT ") +
          acc + QStringLiteral(",'9999', column1, ") +
          Q(startDate + QStringLiteral(" 00:00:00.000")) + QStringLiteral(" FROM (VALUES ") +
          codes + QStringLiteral(");") + QStringLiteral("UPDATE main.AccInformation SET cValue=") +
          Q(startDate) +
          QStringLiteral(
              " WHERE (cSysId, cName) IN (VALUES ('PU','dPUStartDate'),('SA','dSaleStartDate'),"
              "('ST','dSTStartDate'),('AP','dAPStartDate'),('AR','dARStartDate'),"
              "('GX','dGXStartDate'));") +
          QStringLiteral(
              "UPDATE main.GL_mend SET bFlag_PU=bflag_IA,bFlag_SA=bflag_IA,bFlag_ST=bflag_IA,"
              "bFlag_AP=bflag_IA,bFlag_AR=bflag_IA;"
              "UPDATE main.GL_mend SET bFlag_AR=0,bFlag_AP=0 WHERE iPeriod=0;"));

  // The opening of the inventory start month.
  db.exec(
      QStringLiteral(
          "DELETE FROM main.ST_TotalAccount; "
          "INSERT INTO "
          "main.ST_TotalAccount(iMonth,cWhcode,cInvCode,cFree1,cFree2,iBeginQuantity,iBeginNum) "
          "SELECT ") +
      N(inventoryMonth) +
      QStringLiteral(
          ",cwhcode,cinvcode,cfree1,cfree2,sum(iquantity),sum(inum) FROM ("
          " SELECT IA_Subsidiary.cWhCode,IA_Subsidiary.cInvCode,cFree1,cFree2, IAInQuantity as "
          "iQuantity,"
          " (Case When ifnull(iInvExchRate,0)=0 Then 0 Else IAInquantity/iInvExchRate End) as iNum"
          " FROM main.IA_Subsidiary LEFT JOIN main.Inventory on "
          "IA_SubSidiary.cInvCode=inventory.cInvCode"
          " WHERE cVouType='34'"
          " UNION ALL"
          " SELECT cWhcode,cInvCode,cFree1,cFree2,-1*iQuantity,-1*iNum"
          " FROM main.RdRecord Rd LEFT JOIN main.RdRecords RDs on Rd.ID=Rds.ID"
          " WHERE bRdFlag=0 And cVouchType='34' And ifnull(cAccounter,'')='') A"
          " GROUP BY A.cWhCode,A.cInvCode,A.cFree1,A.cFree2"));

  // Months are stepped in ascending order because each step writes the next month's opening, which
  // the following step adds to.
  for (int month = inventoryMonth; month <= lastToClose; ++month) {
    const QString period = QStringLiteral(" FROM klsystem.UA_period WHERE cAcc_Id=") + acc +
                           QStringLiteral(" AND iid=") + N(month) + QStringLiteral(" AND iYear=") +
                           N(in.year);
    // The first ten characters of the period bounds are the date part, compared as text with
    // RdRecord.dDate in MonthStep.
    const QString first = db.value(QStringLiteral("SELECT substr(dBegin,1,10)") + period);
    const QString last = db.value(QStringLiteral("SELECT substr(dEnd,1,10)") + period);
    // Throwing here leaves the transaction uncommitted.
    if (first.isEmpty() || last.isEmpty()) throw std::runtime_error("a period is missing");
    MonthStep(db, month, first, last);
  }

  // Current stock: the opening of the inventory start month and every
  // receipt less every issue, in one grouping (grouped as the tool's work
  // table groups: by the texts as they are).
  db.exec(
      QStringLiteral(
          "DELETE FROM main.CurrentStock; "
          "INSERT INTO "
          "main.CurrentStock(cWhCode,cInvCode,cFree1,cFree2,iQuantity,iNum,fOutQuantity,"
          "fOutNum,fInQuantity,fInNum) "
          "SELECT cWhCode, cInvCode, cFree1, cFree2, sum(iQuantity), sum(ifnull(iNum,0)), "
          "sum(ifnull(fOut,0)), sum(ifnull(fOut,0)), sum(ifnull(fOut,0)), sum(ifnull(fOut,0)) FROM "
          "("
          " SELECT cWhCode COLLATE BINARY AS cWhCode, cInvCode COLLATE BINARY AS cInvCode,"
          " (CASE WHEN cFree1='' THEN NULL ELSE cFree1 END) AS cFree1,"
          " (CASE WHEN cFree2='' THEN NULL ELSE cFree2 END) AS cFree2,"
          " iBeginQuantity AS iQuantity, iBeginNum AS iNum, CAST(0 AS REAL) AS fOut"
          " FROM main.ST_TotalAccount WHERE iMonth=") +
      N(inventoryMonth) +
      QStringLiteral(" UNION ALL"
                     " SELECT cWhCode, cInvCode,"
                     " (CASE WHEN cFree1='' THEN NULL ELSE cFree1 END), (CASE WHEN cFree2='' THEN "
                     "NULL ELSE cFree2 END),"
                     " (CASE WHEN bRdFlag<>0 THEN iQuantity ELSE -iQuantity END),"
                     " (CASE WHEN bRdFlag<>0 THEN iNum ELSE -iNum END), NULL"
                     " FROM main.RdRecord INNER JOIN main.RdRecords ON RdRecord.ID = RdRecords.ID"
                     " WHERE cVouchType<>'33' AND cVouchType<>'34' AND RdRecord.dDate>='')"
                     " GROUP BY cWhCode, cInvCode, cFree1, cFree2"));
  // Until this COMMIT nothing written to the account file or klsystem is final; a throw before it
  // ends with the connection closed and the transaction rolled back.
  db.exec(QStringLiteral("COMMIT"));
}

}  // namespace modora::bench
