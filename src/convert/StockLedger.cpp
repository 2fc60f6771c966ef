// The stock ledger's month step: the receipts and issues of one period are
// added row by row, through changeable row sets, to the ledger rows of the
// month, and the month is carried into the next. This row-by-row form is the
// reference for any faster way of building the same ledger: the set-based
// form (StockLedgerSetBased.cpp) is tested against it.
#include <modora/ado/Error.h>
#include <modora/convert/frmExport.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/host/DbKit.h>
#include <modora/text/DateText.h>

#include "convert/ConvertSql.h"
#include "convert/StockLedgerTraps.h"
#include "convert/Traps.h"

namespace modora::convert {
namespace {

using ado::Value;

// VB's Val of a field's text: the number it shows, 0 for null or no number.
double Val(const Value& v) {
  bool ok = false;
  const double d = entry::Null2Str(v).trimmed().toDouble(&ok);
  return ok ? d : 0.0;
}

// Value addition: a null on either side gives null.
Value Add(const Value& a, const Value& b) {
  if (a.isNull() || b.isNull()) return Value();
  return Value::real(a.toReal() + b.toReal());
}

QString PeriodDay(host::IDbKit& kit, const QString& sql, const QString& column) {
  ado::Recordset rs = kit.OpenRecordset(sql);
  const QString day = text::FormatDate(entry::Null2Str(rs.field(column)));
  rs.close();
  return day;
}

}  // namespace

QString frmExport::GetAPeriodMonthFirstDay(const QString& mAccID, qint16& miYear, qint16 iMonth) {
  return PeriodDay(connection(), sql::PeriodFirstDay(mAccID, miYear, iMonth),
                   QStringLiteral("isDate"));
}

QString frmExport::GetAPeriodMonthLastDay(const QString& mAccID, qint16& miYear, qint16 iMonth) {
  return PeriodDay(connection(), sql::PeriodLastDay(mAccID, miYear, iMonth),
                   QStringLiteral("iEDate"));
}

// The product's step is the set-based one wherever the store runs it.
bool frmExport::WriteSTTotalAccountEveryMonth(QString& cAccID, qint16& ciYear, qint16& iMonth) {
  if (monthStep_ == MonthStep::SetBased && embeddedStore())
    return monthStepSetBased(cAccID, ciYear, iMonth);
  return monthStepRowByRow(cAccID, ciYear, iMonth);
}

bool frmExport::monthStepRowByRow(QString& cAccID, qint16& ciYear, qint16& iMonth) {
  SetBusyCursor(true);
  bool result = false;
  ado::Recordset movements;
  ado::Recordset ledger;
  try {
    const QString first =
        underMainTrap([&] { return GetAPeriodMonthFirstDay(cAccID, ciYear, iMonth); });
    const QString last =
        underMainTrap([&] { return GetAPeriodMonthLastDay(cAccID, ciYear, iMonth); });
    // Only read: opened as a plain row set, which every store can give for a grouped join.
    movements =
        underMainTrap([&] { return connection().OpenRecordset(sql::Movements(first, last)); });
    while (!movements.eof()) {
      addMovement(movements, iMonth, ledger);
      underMainTrap([&] { movements.moveNext(); });
    }
    if (iMonth < 12) underMainTrap([&] { connection().Execute(sql::CarryForward(iMonth)); });
    result = closingTrap_->run(
        [&] {
          movements.close();
          ledger.close();
        },
        [this] { rollbackQuietly(); });
  } catch (const MonthFailed&) {
    result = false;
  }
  movements.close();
  ledger.close();
  SetBusyCursor(false);
  return result;
}

// One movement row: its sums go to the first ledger row of its month,
// warehouse, item and free attributes, or to a new row opening at 0.
void frmExport::addMovement(const ado::Recordset& movements, int month, ado::Recordset& ledger) {
  ledger = underMainTrap([&] {
    const auto field = [&](const char* name) { return movements.field(QLatin1String(name)); };
    return connection().OpenRecordset(
        sql::LedgerRows(month, entry::Null2Str(field("WC")), entry::Null2Str(field("IC")),
                        field("FR1"), field("FR2")),
        host::IDbKit::kChangeable);
  });
  if (ledger.recordCount() > 0)
    addToLedgerRow(movements, ledger);
  else
    newLedgerRow(movements, month, ledger);
  underMainTrap([&] { ledger.update(); });
}

void frmExport::addToLedgerRow(const ado::Recordset& movement, ado::Recordset& ledger) {
  const auto add = [&](const char* column, const char* figure) {
    underMainTrap([&] {
      const QString c = QLatin1String(column);
      ledger.setField(c, Add(movement.field(QLatin1String(figure)), ledger.field(c)));
    });
  };
  underMainTrap([&] {
    const QString c = QStringLiteral("iBeginQuantity");
    ledger.setField(c, Value::real(Val(ledger.field(c))));
  });
  add("iIncomeQuantity", "In_q");
  add("iIncomeNUm", "In_Num");
  add("iSentOutQuantity", "out_Q");
  add("iSentOutNum", "out_Num");
}

// A new row takes the movement's figures as they are: a null figure is saved
// as null, the same as the value addition gives a row that already exists.
void frmExport::newLedgerRow(const ado::Recordset& movement, int month, ado::Recordset& ledger) {
  const auto put = [&](const char* column, const Value& v) {
    underMainTrap([&] { ledger.setField(QLatin1String(column), v); });
  };
  const auto copy = [&](const char* column, const char* field) {
    underMainTrap(
        [&] { ledger.setField(QLatin1String(column), movement.field(QLatin1String(field))); });
  };
  underMainTrap([&] { ledger.addNew(); });
  put("iMonth", Value::integer(month));
  copy("cwhcode", "WC");
  copy("cInvCode", "IC");
  copy("cFree1", "FR1");
  copy("cFree2", "FR2");
  put("iBeginQuantity", Value::integer(0));
  put("iBeginNum", Value::integer(0));
  copy("iIncomeQuantity", "In_q");
  copy("iIncomeNUm", "In_Num");
  copy("iSentOutQuantity", "out_Q");
  copy("iSentOutNum", "out_Num");
}

}  // namespace modora::convert
