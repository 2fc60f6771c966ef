/*
 * Names a tempdb work table after the workstation, the connection's @@SPID and a suffix, and
 * builds the SQL text that surrounds a checking procedure: the name as its Unicode argument, a
 * drop of any leftover table, and a read of the verdict the procedure left in it.
 */
#include "console/WorkTable.h"

#include <modora/ado/Error.h>
#include <modora/ado/Recordset.h>
#include <modora/text/SqlText.h>

namespace modora::console {
namespace {

// The name between [ ] with ']' doubled.
QString Bracketed(const QString& name) {
  // replace() changes the string it is called on, so it works on a copy and the caller's const
  // name stays as it was.
  return QLatin1Char('[') + QString(name).replace(QLatin1String("]"), QLatin1String("]]")) +
         QLatin1Char(']');
}

}  // namespace

QString WorkTable::Name(const QString& workstation, qint64 spid, const QString& suffix) {
  const QString tail = QLatin1Char('_') + QString::number(spid) + suffix;
  // The workstation gets whatever room the tail leaves: spid 57 with suffix "_chk" makes the tail
  // "_57_chk" of 7 units, leaving kMaxName - 7 = 109 for the workstation.
  return text::FitColumn(workstation, kMaxName - tail.size()) + tail;
}

WorkTable WorkTable::ForConnection(ado::Connection& conn, const QString& workstation,
                                   const QString& suffix) {
  ado::Recordset rs = conn.openRecordset(QStringLiteral("select @@SPID"));
  // A query with no row becomes an ado::Error here instead of reading field 0 of no record.
  if (rs.eof())
    throw ado::Error(ado::Error::kNoCurrentRecord, QStringLiteral("@@SPID gave no row"));
  return WorkTable(Name(workstation, rs.field(0).toInt(), suffix));
}

QString WorkTable::argument() const { return text::SqlNLiteral(name_); }

QString WorkTable::dropStatement() const {
  // The existence test compares the plain name as a string literal, while the drop needs the
  // bracketed identifier with any ']' doubled.
  return QStringLiteral("if exists (select * from tempdb..sysobjects where name= ") +
         text::SqlNLiteral(name_) + QStringLiteral(" and type='U')") +
         QStringLiteral(" drop table tempdb..") + Bracketed(name_);
}

int WorkTable::readVerdict(ado::Connection& conn) const {
  ado::Recordset rs =
      conn.openRecordset(QStringLiteral("select top 1 * from  tempdb..") + Bracketed(name_));
  rs.moveFirst();
  const ado::Value& v = rs.field(QStringLiteral("cRetValue"));
  const int verdict = v.isNull() ? 0 : static_cast<int>(v.toInt());
  rs.close();
  return verdict;
}

}  // namespace modora::console
