// The month step as a few statements over the whole month, for the embedded
// store. It leaves the ledger exactly as the row-by-row step does, row for
// row and AutoID for AutoID:
//
//  - The month's movements are read by the row-by-row step's own statement
//    (so its sums are the very same numbers) into a work table that numbers
//    them in the order the row-by-row step visits them.
//  - A movement goes to the first ledger row of the month — the lowest
//    AutoID, the order the ledger's row set delivers them in — whose
//    warehouse, item and free attributes match it the way the row-by-row
//    step's criteria do: warehouse and item compared with the text the row
//    set shows (a null as ''), a null free attribute matching only null, the
//    columns' own collation throughout.
//  - Movements without such a row add new rows, in the row-by-row order: the
//    first movement of a combination whose warehouse and item are not null
//    opens the row the later movements of its combination then add to; a
//    movement with a null warehouse or item opens a row no later movement
//    can find (a null never equals ''). A new row opens at 0 and takes the
//    movement's figures as they are, a null figure as null.
//  - Figures are added one movement at a time, in row-by-row order, so that
//    every sum is the same floating-point number; a null on either side
//    gives null. A row that receives figures has its opening quantity read
//    back from its own text (vb_val), as the row-by-row step does.
//  - The carry-forward into the next month is the row-by-row step's statement.
//
// Each statement runs under the month step's main trap; the work tables live
// in the connection's own tempdb and go with the conversion's transaction.
#include <modora/convert/frmExport.h>
#include <modora/host/DbKit.h>

#include "convert/ConvertSql.h"
#include "convert/StockLedgerTraps.h"

#include <QStringList>

namespace modora::convert {
namespace {

// The work tables, by name in tempdb.
const QString kMovesName = QStringLiteral("ModoraMonthMoves");
const QString kPlanName = QStringLiteral("ModoraMonthPlan");
const QString kMoves = QStringLiteral("tempdb..") + kMovesName;
const QString kPlan = QStringLiteral("tempdb..") + kPlanName;

QString N(int n) { return QString::number(n); }

// Drops those of the work tables that exist (a step that failed outside a
// transaction may have left some).
QString DropWorkTables() {
  QStringList drops;
  for (const QString& t : {kMovesName, kPlanName})
    drops << QStringLiteral("if exists (select * from tempdb..sysobjects where name='") + t +
                 QStringLiteral("' and type='U') drop table tempdb..") + t;
  return drops.join(QLatin1Char(' '));
}

// The movements of the month, numbered (seq) in the order the row-by-row
// step reads them, with the key that tells which of them find the same
// ledger rows: warehouse and item as the criteria show them (null as ''),
// the free attributes as they are, all compared without regard to case like
// the ledger's columns.
QString CreateMovesTable() {
  return QStringLiteral("CREATE TABLE ") + kMoves +
         QStringLiteral(
             " (seq INTEGER PRIMARY KEY, WC, IC, FR1, FR2, IN_Q, IN_Num, OUT_Q, OUT_Num, "
             "kWC TEXT COLLATE NOCASE, kIC TEXT COLLATE NOCASE, kFR1 TEXT COLLATE NOCASE, "
             "kFR2 TEXT COLLATE NOCASE)");
}

QString FillMovesTable(const QString& first, const QString& last) {
  return QStringLiteral("INSERT INTO ") + kMoves +
         QStringLiteral(
             "(WC, IC, FR1, FR2, IN_Q, IN_Num, OUT_Q, OUT_Num, kWC, kIC, kFR1, kFR2) SELECT WC, "
             "IC, "
             "FR1, FR2, IN_Q, IN_Num, OUT_Q, OUT_Num, ISNULL(WC,''), ISNULL(IC,''), FR1, FR2 FROM "
             "(") +
         sql::Movements(first, last) + QStringLiteral(") AS M");
}

// The first ledger row of the month that the row-by-row criteria of movement
// `m` find; `m` names a row with the movement columns WC, IC, FR1, FR2.
QString FirstLedgerRow(int month, const QString& m) {
  return QStringLiteral("(SELECT min(ST.AutoID) FROM ST_TotalAccount AS ST WHERE ST.iMonth = ") +
         N(month) + QStringLiteral(" AND ST.cWhCode = ISNULL(") + m +
         QStringLiteral(".WC,'') AND ST.cInvCode = ISNULL(") + m +
         QStringLiteral(".IC,'') AND (ST.cFree1 = ") + m + QStringLiteral(".FR1 OR ") + m +
         QStringLiteral(".FR1 IS NULL AND ST.cFree1 IS NULL) AND (ST.cFree2 = ") + m +
         QStringLiteral(".FR2 OR ") + m + QStringLiteral(".FR2 IS NULL AND ST.cFree2 IS NULL))");
}

// Each movement with
//  - target: its ledger row, null when the ledger has none yet;
//  - anchor: the first movement so far of its combination whose warehouse
//    and item are not null (null while there is none) — that one opens the
//    row the later ones find; the movements before it open rows no one
//    finds;
//  - step: its place among the movements of its combination, the order in
//    which their figures are added to the one row they share.
QString PlanIntoWorkTable(int month) {
  // Both over one window whose frame runs up to the movement itself: the
  // store then numbers and finds the anchor in one pass over one sort.
  return QStringLiteral(
             "SELECT M.seq, M.WC, M.IC, M.FR1, M.FR2, M.IN_Q, M.IN_Num, M.OUT_Q, M.OUT_Num, ") +
         FirstLedgerRow(month, QStringLiteral("M")) +
         QStringLiteral(
             " AS target, min(CASE WHEN M.WC IS NOT NULL AND M.IC IS NOT NULL THEN M.seq END) "
             "OVER combination AS anchor, row_number() OVER combination AS step INTO ") +
         kPlan + QStringLiteral(" FROM ") + kMoves +
         QStringLiteral(
             " AS M WINDOW combination AS (PARTITION BY M.kWC, M.kIC, M.kFR1, M.kFR2 ORDER BY "
             "M.seq ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)");
}

// The rows the movements without a ledger row open, in row-by-row order.
QString NewLedgerRows(int month) {
  return QStringLiteral(
             "INSERT INTO ST_TotalAccount(iMonth,cWhCode,cInvCode,cFree1,cFree2,iBeginQuantity,"
             "iBeginNum,iIncomeQuantity,iIncomeNum,iSentOutQuantity,iSentOutNum) SELECT ") +
         N(month) + QStringLiteral(", WC, IC, FR1, FR2, 0, 0, IN_Q, IN_Num, OUT_Q, OUT_Num FROM ") +
         kPlan +
         QStringLiteral(" WHERE target IS NULL AND (anchor IS NULL OR seq = anchor) ORDER BY seq");
}

// The later movements of a combination find the row its anchor opened.
QString FindOpenedRows(int month) {
  return QStringLiteral("UPDATE ") + kPlan + QStringLiteral(" SET target = ") +
         FirstLedgerRow(month, kPlanName) +
         QStringLiteral(" WHERE target IS NULL AND seq <> anchor");
}

QString StepCount() {
  return QStringLiteral("SELECT max(step) FROM ") + kPlan +
         QStringLiteral(" WHERE target IS NOT NULL");
}

// The figures of every movement at `step` added to its ledger row: one
// movement per row at a time, so that each sum is added in row-by-row order.
QString AddStep(int step) {
  return QStringLiteral(
             "UPDATE ST_TotalAccount SET iBeginQuantity = vb_val(iBeginQuantity), "
             "iIncomeQuantity = P.IN_Q + iIncomeQuantity, iIncomeNum = P.IN_Num + iIncomeNum, "
             "iSentOutQuantity = P.OUT_Q + iSentOutQuantity, iSentOutNum = P.OUT_Num + "
             "iSentOutNum FROM ") +
         kPlan + QStringLiteral(" AS P WHERE P.target = ST_TotalAccount.AutoID AND P.step = ") +
         N(step);
}

}  // namespace

bool frmExport::monthStepSetBased(QString& cAccID, qint16& ciYear, qint16& iMonth) {
  SetBusyCursor(true);
  bool result = false;
  try {
    const QString first =
        underMainTrap([&] { return GetAPeriodMonthFirstDay(cAccID, ciYear, iMonth); });
    const QString last =
        underMainTrap([&] { return GetAPeriodMonthLastDay(cAccID, ciYear, iMonth); });
    const auto run = [&](const QString& statement) {
      underMainTrap([&] { connection().Execute(statement); });
    };
    run(DropWorkTables());
    run(CreateMovesTable());
    run(FillMovesTable(first, last));
    run(PlanIntoWorkTable(iMonth));
    run(NewLedgerRows(iMonth));
    run(FindOpenedRows(iMonth));
    const int steps = underMainTrap([&] {
      ado::Recordset rs = connection().OpenRecordset(StepCount());
      return rs.eof() ? 0 : static_cast<int>(rs.field(0).toInt());
    });
    for (int step = 1; step <= steps; ++step) run(AddStep(step));
    run(DropWorkTables());
    if (iMonth < 12) run(sql::CarryForward(iMonth));
    result = true;
  } catch (const MonthFailed&) {
    result = false;
  }
  SetBusyCursor(false);
  return result;
}

}  // namespace modora::convert
