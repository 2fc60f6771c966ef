/*
 * Builds and runs the SQL for the audit table. InsertStatement quotes each field into one insert,
 * and write() runs it on the held connection. list() reads an account set's rows back, newest
 * first. ActionFor names the kind of change for a start row.
 */
#include "app/services/AuditTrail.h"

#include "app/services/DbTime.h"

#include <modora/ado/Connection.h>
#include <modora/text/SqlText.h>

#include <QStringList>

namespace modora::app {

using text::SqlLiteral;
using text::SqlNLiteral;

// Examples: after nullopt gives change. After "" gives cancel, whatever before held. Before ""
// with after "2005-02" gives start. Before "2005-01" with after "2005-02" gives re-date.
QString AuditTrail::ActionFor(const QString& before, const std::optional<QString>& after) {
  if (!after) return kChange;
  if (after->isEmpty()) return kCancel;
  return before.isEmpty() ? kStart : kReDate;
}

void AuditTrail::write(const AuditEntry& entry) { c_.execute(InsertStatement(entry)); }

QString AuditTrail::InsertStatement(const AuditEntry& e) {
  // An invalid time is replaced by the current time.
  const QDateTime time = e.time.isValid() ? e.time : QDateTime::currentDateTime();
  // User and workstation go through SqlNLiteral; the other fields go through SqlLiteral, in the
  // column order of the insert.
  const QStringList values{SqlLiteral(DbTimeText(time)), SqlNLiteral(e.user),
                           SqlNLiteral(e.workstation),   SqlLiteral(e.account),
                           SqlLiteral(e.subsystem),      SqlLiteral(e.action),
                           SqlLiteral(e.period)};
  return QStringLiteral(
             "insert into klsystem..Modora_AuditTrail"
             "(dTime,cUser_Id,cComputer,cAcc_Id,cSub_Id,cAction,cPeriod) values(") +
         values.join(QLatin1Char(',')) + QLatin1Char(')');
}

std::vector<AuditEntry> AuditTrail::list(const QString& account) {
  // Rows with the same time are ordered by iId, descending.
  ado::Recordset rs = c_.openRecordset(
      QStringLiteral("select dTime,cUser_Id,cComputer,cAcc_Id,cSub_Id,cAction,cPeriod "
                     "from klsystem..Modora_AuditTrail where cAcc_Id=") +
      SqlLiteral(account) + QStringLiteral(" order by dTime desc, iId desc"));
  std::vector<AuditEntry> out;
  while (!rs.eof()) {
    out.push_back(AuditEntry{ReadDbTime(rs.field(0)), ado::Null2Str(rs.field(1)),
                             ado::Null2Str(rs.field(2)), ado::Null2Str(rs.field(3)),
                             ado::Null2Str(rs.field(4)), ado::Null2Str(rs.field(5)),
                             ado::Null2Str(rs.field(6))});
    rs.moveNext();
  }
  return out;
}

}  // namespace modora::app
