// Internal: the statements of the conversion, composed exactly as the tool
// sends them. Every value spliced between quotes passes text::SqlEscape, so an
// ordinary code gives the plain text and a code with a quote stays one value.
#pragma once

#include <QString>

namespace modora::ado {
class Value;
}

namespace modora::convert::sql {

// ---- Lookups of the preparation phase
QString AccInfo(const QString& sysId, const QString& name);
QString SubSysStarted(const QString& code, const QString& year, const QString& acc);
QString InitBooked(const QString& code);       // on a connection of its own
QString MaxClosedPeriod(const QString& code);  // on a connection of its own

// ---- Start rows and parameters
QString DeleteStartRow(const QString& acc, const QString& code);
QString InsertYearRow(const QString& acc, int year, const QString& startDate, int startMonth,
                      const QString& code);
QString InsertStartRow(const QString& acc, const QString& code, const QString& startDate);
QString SetStartParameter(const QString& startDate, const QString& code, const QString& parameter);
// Purchasing, sales, stock, payables and receivables take over inventory's
// month-end flags; receivables and payables start without opening bookkeeping.
QString TakeOverMonthEnd();
QString ResetArApOpening();

// ---- The stock ledger
QString DeleteLedger();
// The opening rows of the inventory start month.
QString OpeningLedger(int month);
QString PeriodFirstDay(const QString& acc, int year, int month);
QString PeriodLastDay(const QString& acc, int year, int month);
// Receipts and issues of one period, one row per combination and direction.
QString Movements(const QString& first, const QString& last);
// The ledger rows of one month, warehouse, item and free attributes; a null
// free attribute matches only null.
QString LedgerRows(int month, const QString& wc, const QString& ic, const ado::Value& fr1,
                   const ado::Value& fr2);
// Every row of `month` becomes a row of the next month opening with its closing balance.
QString CarryForward(int month);

// ---- Current stock
// The rebuild's work table. On the embedded store tempdb is private to a
// connection, so the shared name is safe; on SQL Server it is shared by every
// connection of the server, so each conversion uses a table of its own
// connection instead.
struct WorkTable {
  QString name;       // in the create, fill, read and first drop
  QString finalName;  // in the last drop
};
WorkTable SharedWorkTable();   // tempdb..TempCurrentStock
WorkTable PrivateWorkTable();  // #TempCurrentStock

QString DeleteCurrentStock();
QString DropWorkTable(const WorkTable& t);
QString OpeningToWorkTable(const WorkTable& t, int month);
QString DocumentsToWorkTable(const WorkTable& t);
QString WorkTableToCurrentStock(const WorkTable& t);
QString DropWorkTableAtEnd(const WorkTable& t);

}  // namespace modora::convert::sql
